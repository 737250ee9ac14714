#pragma once
// An address split the way the program's transport will read it: libcurl's parser on the desktop,
// the browser's own in a page. Internal to engine/net.
#include <string>

namespace Engine::UrlPolicy {

struct Parsed {
    std::string scheme; // lower case
    std::string host;   // lower case
    bool ok = false;    // parsed, with a host
};

Parsed Parse(const std::string& url);

} // namespace Engine::UrlPolicy
