/*
 * Splits an address with libcurl's URL parser into scheme and host, both lowered so callers can
 * compare them directly. The parser handle lives only within Parse, and a refused address comes
 * back with empty fields and ok false.
 */
#include "engine/net/UrlParse.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace Engine::UrlPolicy {
namespace {
std::string Part(CURLU* handle, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(handle, part, &value, 0) != CURLUE_OK || !value) return {};
    std::string out = value;
    // libcurl allocated the string, so it is copied first and given back through curl_free.
    curl_free(value);
    return out;
}

} // namespace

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
        // A parsed address without a host still counts as failed.
        parsed.ok = !parsed.host.empty();
    }
    curl_url_cleanup(handle);
    return parsed;
}

} // namespace Engine::UrlPolicy
