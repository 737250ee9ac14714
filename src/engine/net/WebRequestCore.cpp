/*
 * Takes a request through its life around the transfer: creation, checks, failure, callback, abort
 * and waiting. Get and Download both go through Launch, which returns the request even when a
 * check fails, so a caller may receive one that is already done. _done is set once and guards Fail
 * and Abort, so the first outcome stands. It is set before the callback runs, which lets the
 * callback read the final result.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/Network.h"
#include "engine/net/WebSystem.h"

// What a request does around the platform's transfer, the same on the desktop and in the browser:
// the checks before it starts, failing, the completion callback, aborting and waiting.
namespace Engine {
namespace {
constexpr const char* LogPrefix = "WebRequest: ";

std::string Head(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head;
}
} // namespace

bool WebRequest::IsSecureAddress(const std::string& url) {
    return Head(url) == "https://";
}

bool WebRequest::IsWebAddress(const std::string& url) {
    const std::string head = Head(url);
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// make_shared needs a public constructor; the Private argument is a type that code outside the
// class cannot name.
WebRequest::WebRequest(Private, std::string url, std::string filePath, float timeoutSeconds,
                       uint64_t maxBytes)
    : _url(std::move(url)), _filePath(std::move(filePath)), _timeoutSeconds(timeoutSeconds),
      _maxBytes(maxBytes) {}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, float timeoutSeconds, uint64_t maxBytes,
                                            bool logFailures) {
    auto request = std::make_shared<WebRequest>(Private{}, url, std::string(), timeoutSeconds, maxBytes);
    request->_logFailures = logFailures;
    return Launch(std::move(request));
}

std::shared_ptr<WebRequest> WebRequest::Download(const std::string& url, const std::string& filePath,
                                                 float timeoutSeconds, uint64_t maxBytes) {
    return Launch(std::make_shared<WebRequest>(Private{}, url, filePath, timeoutSeconds, maxBytes));
}

std::shared_ptr<WebRequest> WebRequest::Launch(std::shared_ptr<WebRequest> request) {
    // The checks run from cheapest to most involved, so Prepare creates folders or files only once
    // the scheme, the network switch and the runtime have passed.
    if (!IsWebAddress(request->_url)) {
        request->Fail(SchemeError);
        return request;
    }
    if (!Network::Enabled()) {
        request->Fail(NetworkOffError, false);
        return request;
    }
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        request->Fail(NoRuntimeError);
        return request;
    }
    std::string error;
    if (!request->Prepare(error)) {
        request->Fail(error);
        return request;
    }
    if (!runtime->GetOrAddSystem<WebSystem>().Add(request))
        request->Fail("the transfer could not be started");
    return request;
}

void WebRequest::Fail(std::string error, bool log) {
    if (_done) return;
    _error = std::move(error);
    // Routine offline (the connection probe fails every few seconds), so an information line; callers
    // report the failures that matter to them.
    if (log && _logFailures) Debug::Log(LogPrefix + _error + " (" + _url + ")");
    // Partial data is dropped before the callback runs, so the callback never sees a leftover
    // temporary file.
    CloseFile(false);
    _done = true;
    RunDoneCallback();
}

void WebRequest::RunDoneCallback() {
    if (!_onDone) return;
    // The callback is taken out of the member before the call, so it runs once and may itself call
    // OnDone to install another, which then runs at once.
    auto callback = std::move(_onDone);
    _onDone = nullptr;
    try {
        callback(*this);
    } catch (const std::exception& e) {
        Debug::LogException(e, "WebRequest callback");
    } catch (...) {
        Debug::LogExceptionText("WebRequest callback threw a non-standard exception");
    }
}

void WebRequest::Abort() {
    if (_done) return;
    // Removal comes before Fail, which closes the file: a transfer still writing after that would
    // find _file null and append to _body instead.
    if (_system) _system->Remove(*this);
    Fail(AbortedError, false);
}

WaitUntil WebRequest::Wait() {
    // The captured shared pointer keeps the request alive while a coroutine waits, even if the
    // caller drops its own handle.
    return WaitUntil([self = shared_from_this()] { return self->IsDone(); });
}

WebRequest& WebRequest::OnDone(std::function<void(WebRequest&)> callback) {
    // A second call before the request is done replaces the earlier callback.
    _onDone = std::move(callback);
    // Covers requests that failed inside Launch, before the caller had a chance to set a callback.
    if (_done) RunDoneCallback();
    return *this;
}

} // namespace Engine
