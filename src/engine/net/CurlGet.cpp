#include "engine/net/CurlGet.h"

namespace Engine {

void SetUpCurlGet(CURL* curl, const std::string& url, bool httpsRedirectsOnly, char* errorBuffer) {
    constexpr long MaxRedirects = 10;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Addresses come from outside (downloaded configuration): never let them reach local files or
    // other protocols, not even through a redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A body that arrives by way of a plain-http hop could have been altered on the way.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, httpsRedirectsOnly ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Every encoding this libcurl decodes; the body caps count the decoded bytes.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Plushko");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // The progress callback of every caller bounds the raw bytes or cancels.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

} // namespace Engine
