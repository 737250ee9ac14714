#include "engine/net/HttpFetch.h"

// The browser build has neither libcurl nor threads that may block: callers there go through
// WebRequest, which answers on the main thread. A blocking fetch reports that it cannot run.
namespace Engine::HttpFetch {

Result Get(const std::string&, const Options&) {
    Result result;
    result.error = "a blocking fetch is not available in the browser";
    return result;
}

} // namespace Engine::HttpFetch
