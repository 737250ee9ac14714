#pragma once
// A blocking HTTP(S) GET for worker threads (the main thread uses WebRequest). Only addresses the
// address rule allows are asked; the body is capped while it arrives; redirects may be limited to
// https; a cancel flag stops the transfer within about a second. It does not look at the network
// switch: the caller decides that on its own thread before asking.
#include <atomic>
#include <cstddef>
#include <string>

namespace Engine::HttpFetch {

struct Options {
    double timeoutSeconds = 10;
    size_t maxBytes = 1024 * 1024;
    bool redirectsHttpsOnly = true;
    const std::atomic<bool>* cancel = nullptr;
};

struct Result {
    bool transportOk = false; // a whole answer arrived (any status)
    long status = 0;
    std::string body;
    bool tooLarge = false;
    bool redirectRefused = false;
    bool refusedAddress = false;
    bool cancelled = false;
    std::string error; // why the transport failed, for people
};

Result Get(const std::string& url, const Options& options);

} // namespace Engine::HttpFetch
