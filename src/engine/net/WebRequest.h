#pragma once
// Asynchronous HTTP(S) GET requests on libcurl, driven on the main thread by the web system at the
// start of every frame. A request is a shared handle: drop it and the transfer still runs to its end.
//
//     auto request = WebRequest::Get(url, 10);
//     co_await request->Wait();
//     if (request->Succeeded()) Use(request->Body());
//
// Timeouts are real time. In headless runs simulated time races ahead of the network and no frame
// waits for a request by itself; a caller that reads an answer at a fixed moment of simulated time
// settles it there (WebSystem::SettleInHeadless), so the outcome is the server's, not the
// simulation speed's.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Coroutine.h"

namespace Engine {

class WebSystem;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
    struct Private {};

public:
    static constexpr float DefaultTimeoutSeconds = 30;
    static constexpr const char* AbortedError = "Request aborted";
    static constexpr const char* SchemeError = "Only http and https addresses can be requested";
    static constexpr const char* NoRuntimeError = "There is no runtime to run the request";
    static constexpr const char* NetworkOffError = "No connection: the network is off";

    // Caps on the body as delivered (after decompression, which is bounded by the same cap): an answer
    // beyond its cap fails with an error naming it. `StatusOnly` reads no body at all: the transfer
    // stops at the first byte of it and succeeds on a 2xx status. With `logFailures` false a failure
    // writes no log line (for callers that poll a link and treat failing as an answer).
    static constexpr uint64_t DefaultMaxBytes = uint64_t{4} << 20;
    static constexpr uint64_t DefaultMaxDownloadBytes = uint64_t{256} << 20;
    static constexpr uint64_t StatusOnly = 0;

    static std::shared_ptr<WebRequest> Get(const std::string& url,
                                           float timeoutSeconds = DefaultTimeoutSeconds,
                                           uint64_t maxBytes = DefaultMaxBytes, bool logFailures = true);
    // Streams the body into a temporary file beside `filePath` and renames it over `filePath` only
    // when the whole body arrived with a 2xx status; otherwise `filePath` is left as it was.
    static std::shared_ptr<WebRequest> Download(const std::string& url, const std::string& filePath,
                                                float timeoutSeconds = DefaultTimeoutSeconds,
                                                uint64_t maxBytes = DefaultMaxDownloadBytes);

    // An http or https address: the only kind a request asks for (any other fails with SchemeError).
    static bool IsWebAddress(const std::string& url);
    // An https address (whatever the case of the scheme): a redirect from it never goes to plain http.
    static bool IsSecureAddress(const std::string& url);

    WebRequest(Private, std::string url, std::string filePath, float timeoutSeconds, uint64_t maxBytes);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return _url; }
    const std::string& FilePath() const { return _filePath; }
    bool IsDone() const { return _done; }
    // Done, a response arrived whole, and its status is 2xx.
    bool Succeeded() const { return _done && _error.empty(); }
    // The HTTP status of the response, 0 when none arrived.
    long StatusCode() const { return _statusCode; }
    // The response body (a download keeps it in the file instead).
    const std::string& Body() const { return _body; }
    uint64_t ReceivedBytes() const { return _received; }
    // Why the request failed: the transport's message, or "HTTP <status>"; empty on success.
    const std::string& Error() const { return _error; }

    // Stops the transfer; the request is done and failed with `AbortedError`.
    void Abort();
    // `co_await request->Wait();` resumes once the request is done.
    WaitUntil Wait();
    // Runs on the main thread when the request is done (at once if it already is); not when the
    // runtime ends with the request still pending.
    WebRequest& OnDone(std::function<void(WebRequest&)> callback);

private:
    friend class WebSystem;
    static std::shared_ptr<WebRequest> Launch(std::shared_ptr<WebRequest> request);
    bool Prepare(std::string& error);
    void Fail(std::string error, bool log = true);
    void Complete(int curlCode, long statusCode);
    void CloseFile(bool keep);
    void RunDoneCallback();
    static size_t WriteBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, int64_t total, int64_t now, int64_t, int64_t);
    // Browser backend: the fetch's success and error callback.
    static void OnTransferEnded(void* fetch);

    std::string _url;
    std::string _filePath;
    std::string _tempPath;
    std::FILE* _file = nullptr;
    float _timeoutSeconds;
    void* _transfer = nullptr;   // the platform's handle: a libcurl easy handle, or a browser fetch
    bool _transferEnded = false; // browser: the fetch finished and waits for the next frame start
    char _errorBuffer[256] = {};
    WebSystem* _system = nullptr;
    std::string _body;
    std::string _error;
    long _statusCode = 0;
    uint64_t _received = 0;
    uint64_t _maxBytes;
    bool _overCap = false;    // the answer passed its cap
    bool _statusRead = false; // a status-only request stopped at the body
    bool _done = false;
    bool _logFailures = true;
    std::function<void(WebRequest&)> _onDone;
};

} // namespace Engine
