// The browser cannot block a thread on the network (and has no worker threads here): a blocking
// fetch answers at once that no transfer was made, which callers treat as a failed transport.
#include "engine/net/HttpFetch.h"

namespace Engine::HttpFetch {

Result Get(const std::string& url, const Options& options) {
    (void)options;
    Result result;
    result.error = "blocking requests are not available in the browser (" + url + ")";
    return result;
}

} // namespace Engine::HttpFetch
