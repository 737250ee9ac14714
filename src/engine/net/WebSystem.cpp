/*
 * Runs HTTP transfers on libcurl without blocking the frame. Add hands a request's easy handle to
 * the shared multi handle and keeps the request in _pending; Poll advances the transfers, matches
 * each finished one to its pending entry and completes it. CheckAddress runs inside that advance
 * and leaves its reason in _refused for Poll to pick up. Settle repeats Poll until one request is
 * done.
 */
#include "engine/net/WebSystem.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/UrlPolicy.h"
#include "engine/net/WebRequest.h"

namespace Engine {
namespace {
// How long one wait on the network may block before the loop looks at the clock again.
constexpr int PollSliceMs = 20;
// Beyond a request's own timeout, in case the transport's timer is late.
constexpr double SettleMarginSeconds = 2.0;

// The function-local static runs curl_global_init once per process; later calls return the
// remembered result.
bool GlobalInit() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}
} // namespace

WebSystem::WebSystem() {
    if (GlobalInit()) _multi = curl_multi_init();
    if (!_multi) Debug::LogError("WebRequest: libcurl could not be initialised");
}

WebSystem::~WebSystem() {
    // The list is emptied before any request fails, and each handle leaves the multi handle before
    // curl_multi_cleanup.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& request : pending) {
        if (_multi && request->_transfer)
            curl_multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(request->_transfer));
        request->_system = nullptr;
        // The scene is gone by now: whatever the callback would touch may be too.
        request->_onDone = nullptr;
        request->Fail(WebRequest::AbortedError, false);
    }
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

// Called by libcurl from within curl_multi_perform, so it only records the reason and aborts; the
// request itself is failed later, in Poll.
int WebSystem::CheckAddress(void* self, char*, char*, int, int) {
    auto* request = static_cast<WebRequest*>(self);
    char* url = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(request->_transfer), CURLINFO_EFFECTIVE_URL, &url);
    std::string why;
    if (url && UrlPolicy::IsAllowed(url, &why)) return CURL_PREREQFUNC_OK;
    if (request->_system)
        request->_system->_refused.emplace_back(request, "refused address " + std::string(url ? url : "?") +
                                                             ": " + why);
    return CURL_PREREQFUNC_ABORT;
}

bool WebSystem::Add(const std::shared_ptr<WebRequest>& request) {
    if (!_multi || !request->_transfer) return false;
    auto* easy = static_cast<CURL*>(request->_transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &WebSystem::CheckAddress);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, request.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(request->_transfer)) !=
        CURLM_OK)
        return false;
    // Set only once libcurl has accepted the handle, so a false return leaves the request unlinked
    // and out of _pending.
    request->_system = this;
    _pending.push_back(request);
    return true;
}

void WebSystem::Remove(WebRequest& request) {
    if (_multi && request._transfer)
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(request._transfer));
    request._system = nullptr;
    // This drops the system's reference, so a caller that uses the request afterwards must hold
    // its own.
    std::erase_if(_pending, [&](const std::shared_ptr<WebRequest>& r) { return r.get() == &request; });
    std::erase_if(_refused, [&](const auto& refusal) { return refusal.first == &request; });
}

void WebSystem::SettleInHeadless(const std::shared_ptr<WebRequest>& request) {
    if (!request || request->IsDone() || !request->_system || !Application::IsHeadless()) return;
    request->_system->Settle(request);
}

void WebSystem::Poll() {
    if (!_multi || _pending.empty()) return;
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        // Copied out now because the message does not survive curl_multi_remove_handle, which
        // Remove calls below.
        const CURLcode result = message->data.result;
        WebRequest* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        auto it = std::find_if(_pending.begin(), _pending.end(),
                               [&](const std::shared_ptr<WebRequest>& r) { return r.get() == raw; });
        if (it == _pending.end()) continue;
        // Kept alive through its callback even if the caller dropped it.
        std::shared_ptr<WebRequest> request = *it;
        // Must come before Remove, which erases the recorded reason.
        if (result == CURLE_ABORTED_BY_CALLBACK)
            for (const auto& [refused, why] : _refused)
                if (refused == raw)
                    std::snprintf(request->_errorBuffer, sizeof request->_errorBuffer, "%s", why.c_str());
        // Unlinked before completing, so the callback finds the request no longer pending.
        Remove(*request);
        request->Complete(result, status);
    }
}

void WebSystem::Settle(const std::shared_ptr<WebRequest>& request) {
    auto* multi = static_cast<CURLM*>(_multi);
    // A request with a 10 second timeout is given up after 12, which lets libcurl report its own
    // timeout first.
    const auto giveUp = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(request->_timeoutSeconds + SettleMarginSeconds);
    while (!request->IsDone() && std::chrono::steady_clock::now() < giveUp) {
        curl_multi_poll(multi, nullptr, 0, PollSliceMs, nullptr);
        // Completes whatever else has finished too, so callbacks of other requests can run during
        // this wait.
        Poll();
    }
    if (!request->IsDone()) {
        Remove(*request);
        request->Fail("Operation timed out");
    }
}

void WebSystem::OnFrameStart() {
    if (!_pending.empty()) Poll();
}

} // namespace Engine
