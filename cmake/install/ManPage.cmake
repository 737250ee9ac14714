# plushko.6.gz from the program's --help: help2man, then gzip without a time stamp (reproducible).
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
string(REGEX REPLACE "\\.gz$" "" page ${OUT})
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=6 --version-string=${VERSION} --include=${INCLUDE}
          --name=claw-machine\ arcade\ game --output=${page} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status})")
endif()
file(REMOVE ${OUT})
execute_process(COMMAND gzip -9n ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed (${status})")
endif()
