#include "engine/net/UrlPolicy.h"

#include "engine/net/UrlParse.h"

namespace Engine::UrlPolicy {

std::string Host(const std::string& url) {
    return Parse(url).host;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // A dotted quad whose first part is 127.
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    size_t start = 0;
    while (start <= host.size()) {
        size_t end = host.find('.', start);
        if (end == std::string::npos) end = host.size();
        std::string piece = host.substr(start, end - start);
        if (piece.empty() || piece.size() > 3 || piece.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(piece) > 255)
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

bool IsAllowed(const std::string& url, std::string* why) {
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    Parsed parsed = Parse(url);
    if (!parsed.ok) return fail("not a web address with a host");
    if (parsed.scheme == "https") return true;
    if (parsed.scheme == "http") {
        if (IsLoopbackHost(parsed.host)) return true;
        return fail(
            "plain http is allowed only to the loopback host (127.0.0.1, [::1], localhost); use https");
    }
    return fail("only https addresses (or http to the loopback host) are allowed");
}

} // namespace Engine::UrlPolicy
