// The browser's web system: fetches run in the page's event loop between frames; each frame start
// settles the ones that ended, so callbacks run where the desktop's do.
#include "engine/net/WebSystem.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"

namespace Engine {

WebSystem::WebSystem() = default;

WebSystem::~WebSystem() {
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& request : pending) {
        request->_system = nullptr;
        request->_onDone = nullptr;
        request->Fail(WebRequest::AbortedError, false);
    }
}

bool WebSystem::Add(const std::shared_ptr<WebRequest>& request) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = request.get();
    attr.onsuccess = [](emscripten_fetch_t* fetch) { WebRequest::OnTransferEnded(fetch); };
    attr.onerror = [](emscripten_fetch_t* fetch) { WebRequest::OnTransferEnded(fetch); };
    attr.onprogress = [](emscripten_fetch_t* fetch) { WebRequest::OnTransferEnded(fetch); };
    if (request->_maxBytes == WebRequest::StatusOnly)
        attr.onreadystatechange = [](emscripten_fetch_t* fetch) { WebRequest::OnTransferEnded(fetch); };
    if (request->_timeoutSeconds > 0)
        attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.f, request->_timeoutSeconds * 1000.f));
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request->_url.c_str());
    if (!fetch) return false;
    request->_transfer = fetch;
    request->_system = this;
    _pending.push_back(request);
    return true;
}

void WebSystem::Remove(WebRequest& request) {
    if (request._transfer) {
        auto* fetch = static_cast<emscripten_fetch_t*>(request._transfer);
        fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
        request._transfer = nullptr;
    }
    request._system = nullptr;
    std::erase_if(_pending, [&](const std::shared_ptr<WebRequest>& r) { return r.get() == &request; });
}

void WebSystem::Poll() {
    // A callback may start or abort requests, so the list is walked from a copy.
    std::vector<std::shared_ptr<WebRequest>> ended;
    for (const auto& request : _pending)
        if (request->_transferEnded) ended.push_back(request);
    for (const auto& request : ended) {
        if (request->_system != this) continue;
        const long status = request->_statusCode;
        Remove(*request);
        request->Complete(status == 0 ? 1 : 0, status);
    }
}

void WebSystem::Settle(const std::shared_ptr<WebRequest>& request) {
    (void)request; // the browser never blocks on the network
}

void WebSystem::SettleInHeadless(const std::shared_ptr<WebRequest>&) {}

void WebSystem::OnFrameStart() {
    if (!_pending.empty()) Poll();
}

} // namespace Engine
