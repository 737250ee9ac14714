# In the browser build the engine's web requests use the browser's fetch(), so libcurl's place is
# taken by an empty target.
if(NOT TARGET CURL::libcurl)
  add_library(CURL::libcurl INTERFACE IMPORTED)
endif()
set(CURL_FOUND TRUE)
