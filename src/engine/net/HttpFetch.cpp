/*
 * Fetches one address with libcurl and blocks the calling thread until the transfer ends. Get
 * checks the address first, then hands libcurl a Transfer on its own stack, which WriteBody fills
 * and Progress reads while curl_easy_perform runs. The callbacks can only stop the transfer; Get
 * works out the reason afterwards from the Transfer and the curl code.
 */
#include "engine/net/HttpFetch.h"

#include <curl/curl.h>

#include "engine/net/CurlGet.h"
#include "engine/net/UrlPolicy.h"

namespace Engine::HttpFetch {
namespace {
struct Transfer {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so the body never passes the cap: with maxBytes 1000 and 900 held,
    // 100 more bytes fit and 101 are refused.
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0; // stops the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<Transfer*>(user)->cancel;
    return cancel && cancel->load() ? 1 : 0;
}

void EnsureCurl() {
    // The function-local static runs the initialisation once and makes concurrent first callers
    // wait for it.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ok;
}
} // namespace

Result Get(const std::string& url, const Options& options) {
    Result result;
    if (!UrlPolicy::IsAllowed(url, &result.error)) {
        result.refusedAddress = true;
        return result;
    }
    EnsureCurl();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the transfer could not be set up";
        return result;
    }
    Transfer transfer;
    transfer.maxBytes = options.maxBytes;
    transfer.cancel = options.cancel;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetUpCurlGet(curl, url, options.redirectsHttpsOnly, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);

    // A declared length over the cap ends with the curl code; a body that outgrows it while
    // arriving sets the flag.
    result.tooLarge = transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED;
    result.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
    // An unsupported scheme in the first address gives the same code, so a 3xx status, such as
    // 302, marks the redirect.
    result.redirectRefused =
        code == CURLE_UNSUPPORTED_PROTOCOL && result.status >= 300 && result.status < 400;
    result.transportOk = code == CURLE_OK;
    if (!result.transportOk) result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    result.body = std::move(transfer.body);
    return result;
}

} // namespace Engine::HttpFetch
