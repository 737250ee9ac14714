// The browser build has no libcurl: its requests go through the page's fetch (WebRequest.web.cpp,
// HttpFetch.web.cpp), so there is no libcurl set-up to share.
namespace Engine {}
