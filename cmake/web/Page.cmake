# The browser page: plushko.html + .js + .wasm + .data (the assets, fonts included, packed at
# PLUSHKO_ASSETS_RUNTIME, where the page's build of the engine reads them).
set(_plushko_page_options
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=0
  -sFETCH=1 -sMINIFY_HTML=0 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS,ccall -sEXPORTED_FUNCTIONS=_main,_malloc,_free -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/cmake/web/page-library.js"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/cmake/web/shell.html"
  "SHELL:--preload-file ${PLUSHKO_ASSETS_OUT}@${PLUSHKO_ASSETS_RUNTIME}")
# Extra link options for a look inside, e.g. --profiling-funcs for names in the browser's profiler.
set(PLUSHKO_WEB_LINK_OPTIONS "" CACHE STRING "Extra emscripten link options for the page")
set_property(TARGET plushko APPEND PROPERTY LINK_OPTIONS ${_plushko_page_options} ${PLUSHKO_WEB_LINK_OPTIONS})
set_property(TARGET plushko PROPERTY SUFFIX ".html")
set_property(TARGET plushko APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/web/shell.html
                                                        ${CMAKE_SOURCE_DIR}/cmake/web/page-library.js)
# The generated sounds and videos of the desktop build join the copied assets.
# The page's .data packs the assets at link time, so a change of them relinks it.
# Everything generated comes from the host, so what it no longer makes (a sound in another format)
# must not stay behind in the page.
add_custom_command(TARGET plushko_assets POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PLUSHKO_ASSETS_OUT}/Sounds ${PLUSHKO_ASSETS_OUT}/promo
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PLUSHKO_HOST_ASSETS} ${PLUSHKO_ASSETS_OUT}
  COMMAND ${CMAKE_COMMAND} -DDIR=${PLUSHKO_ASSETS_OUT} -DSTAMP=${CMAKE_BINARY_DIR}/assets.stamp
          -P ${CMAKE_SOURCE_DIR}/cmake/web/AssetsStamp.cmake
  VERBATIM)
if(NOT EXISTS ${CMAKE_BINARY_DIR}/assets.stamp)
  file(TOUCH ${CMAKE_BINARY_DIR}/assets.stamp)
endif()
set_property(TARGET plushko APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/assets.stamp)
