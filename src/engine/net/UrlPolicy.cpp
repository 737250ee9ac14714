/*
 * Decides from scheme and host alone whether an address may be used. IsAllowed has Parse split the
 * text, by libcurl or by hand under Emscripten, and hands the host of a plain http address to
 * IsLoopbackHost. Both parsers return lower-case parts, and the literal comparisons further down
 * rely on that. Nothing is resolved: a name is judged by its spelling.
 */
#include "engine/net/UrlPolicy.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>

namespace Engine::UrlPolicy {
namespace {
struct Parsed {
    std::string scheme;
    std::string host;
    bool ok = false;
};

void Lower(std::string& text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

#ifndef __EMSCRIPTEN__
std::string Part(CURLU* handle, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(handle, part, &value, 0) != CURLUE_OK || !value) return {};
    std::string out = value;
    curl_free(value);
    return out;
}

Parsed Parse(const std::string& url) {
    Parsed parsed;
    CURLU* handle = curl_url();
    if (!handle) return parsed;
    // No guessing of a missing scheme: an address without one is refused, not read as http.
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        parsed.scheme = Part(handle, CURLUPART_SCHEME);
        parsed.host = Part(handle, CURLUPART_HOST);
        Lower(parsed.scheme);
        Lower(parsed.host);
        parsed.ok = !parsed.host.empty();
    }
    curl_url_cleanup(handle);
    return parsed;
}
#else
// The browser build has no libcurl; its fetch parses again, so this only has to find scheme and host.
Parsed Parse(const std::string& url) {
    Parsed parsed;
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return parsed;
    parsed.scheme = url.substr(0, colon);
    std::string authority = url.substr(colon + 3, url.find_first_of("/?#", colon + 3) - (colon + 3));
    // An authority of user@[::1]:80 becomes [::1]:80 here and [::1] in the next step.
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    // Brackets are handled first because an IPv6 host holds colons itself; they stay in the host
    // to match the [::1] that IsLoopbackHost expects.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return parsed;
        authority.erase(close + 1);
    } else if (size_t port = authority.find(':'); port != std::string::npos) {
        authority.erase(port);
    }
    parsed.host = authority;
    Lower(parsed.scheme);
    Lower(parsed.host);
    parsed.ok = !parsed.host.empty() && parsed.scheme.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyz0123456789+-.") == std::string::npos;
    return parsed;
}
#endif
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
        // The length test comes before std::stoi, so the number has at most three digits and
        // cannot overflow; 256 fails on range, and the empty piece in 127..0.1 fails at once.
        if (piece.empty() || piece.size() > 3 || piece.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(piece) > 255)
            return false;
        ++parts;
        // After the last piece, end is the text's size, so start passes it and the loop ends. A
        // trailing dot leaves start equal to the size, which yields one more, empty piece and a
        // refusal.
        start = end + 1;
    }
    return parts == 4;
}

bool IsAllowed(const std::string& url, std::string* why) {
    auto fail = [why](const char* text) {
        // Written only on refusal; an allowed address leaves the caller's text as it was.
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
