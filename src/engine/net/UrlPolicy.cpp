#include "engine/net/UrlPolicy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace Engine::UrlPolicy {
namespace {
std::string Part(CURLU* handle, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(handle, part, &value, 0) != CURLUE_OK || !value) return {};
    std::string out = value;
    curl_free(value);
    return out;
}

struct Parsed {
    std::string scheme;
    std::string host;
    bool ok = false;
};

Parsed Parse(const std::string& url) {
    Parsed parsed;
    CURLU* handle = curl_url();
    if (!handle) return parsed;
    // No guessing of a missing scheme: an address without one is refused, not read as http.
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        parsed.scheme = Part(handle, CURLUPART_SCHEME);
        parsed.host = Part(handle, CURLUPART_HOST);
        std::transform(parsed.scheme.begin(), parsed.scheme.end(), parsed.scheme.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::transform(parsed.host.begin(), parsed.host.end(), parsed.host.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        parsed.ok = !parsed.host.empty();
    }
    curl_url_cleanup(handle);
    return parsed;
}
} // namespace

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
