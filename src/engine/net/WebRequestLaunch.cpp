/*
 * Checks a request in stages and either hands it to the runtime's WebSystem or fails it on the
 * spot. Get and Download differ mainly in the file path they pass, then both go through Launch.
 * Launch returns the request in either case, so a caller learns of an early failure from the
 * request and not from a null pointer.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Runtime.h"
#include "engine/net/Network.h"
#include "engine/net/WebSystem.h"

// What a request does before the platform's transfer takes over; the same on the desktop and in the
// browser.
namespace Engine {
bool WebRequest::IsWebAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

WebRequest::WebRequest(Private, std::string url, std::string filePath, float timeoutSeconds,
                       uint64_t maxBytes)
    : _url(std::move(url)), _filePath(std::move(filePath)), _timeoutSeconds(timeoutSeconds),
      _maxBytes(maxBytes) {}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, float timeoutSeconds, uint64_t maxBytes,
                                            bool logFailures) {
    auto request = std::make_shared<WebRequest>(Private{}, url, std::string(), timeoutSeconds, maxBytes);
    // Set before Launch, which may fail the request before it returns.
    request->_logFailures = logFailures;
    return Launch(std::move(request));
}

std::shared_ptr<WebRequest> WebRequest::Download(const std::string& url, const std::string& filePath,
                                                 float timeoutSeconds, uint64_t maxBytes) {
    return Launch(std::make_shared<WebRequest>(Private{}, url, filePath, timeoutSeconds, maxBytes));
}

std::shared_ptr<WebRequest> WebRequest::Launch(std::shared_ptr<WebRequest> request) {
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
    // At 12 s with a timeout of 5 the deadline is 17. Without a positive timeout it is not set
    // here, and WebSystem's headless scan ignores a deadline that is not above 0.
    if (request->_timeoutSeconds > 0)
        request->_deadline = Time::UnscaledTimeSinceStart() + request->_timeoutSeconds;
    // A refused request never enters the pending list, so no later poll would finish it.
    if (!runtime->GetOrAddSystem<WebSystem>().Add(request))
        request->Fail("the transfer could not be started");
    return request;
}

} // namespace Engine
