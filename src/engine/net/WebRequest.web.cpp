// Web requests in the browser: the page's fetch (XMLHttpRequest underneath) in place of libcurl. The
// rules stay the desktop's: http and https only, the network switch, real-time timeouts, caps on the
// answer, no redirect from https down to http, and a download replaces its file only when the whole
// body arrived with a 2xx status. The browser follows redirects itself, and only to http(s).
#include "engine/net/WebRequest.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/Network.h"
#include "engine/net/WebSystem.h"
#include "engine/save/SaveIo.h"

namespace Engine {
namespace {

// Where the browser's redirects ended, empty when it cannot tell.
std::string FinalUrl(const emscripten_fetch_t* fetch) {
    char* text = reinterpret_cast<char*>(static_cast<uintptr_t>(EM_ASM_INT(
        {
            var xhr = Fetch.xhrs[$0 - 1];
            var url = xhr && xhr.responseURL ? xhr.responseURL : "";
            var size = lengthBytesUTF8(url) + 1;
            var buffer = _malloc(size);
            stringToUTF8(url, buffer, size);
            return buffer;
        },
        fetch->id)));
    std::string url = text ? text : "";
    std::free(text);
    return url;
}

// Ends a fetch without calling back into a request that may be gone.
void CloseFetch(void* handle) {
    if (!handle) return;
    auto* fetch = static_cast<emscripten_fetch_t*>(handle);
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
}
} // namespace

WebRequest::~WebRequest() {
    CloseFetch(_transfer);
}

bool WebRequest::Prepare(std::string& error) {
    if (_filePath.empty()) return true;
    std::filesystem::path folder = std::filesystem::path(_filePath).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

size_t WebRequest::WriteBody(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    request->_body.append(data, size * count);
    request->_received += size * count;
    return size * count;
}

void WebRequest::OnTransferEnded(void* handle) {
    auto* fetch = static_cast<emscripten_fetch_t*>(handle);
    auto* request = static_cast<WebRequest*>(fetch->userData);
    if (!request || request->_transferEnded) return;
    // Only noted here (between frames); the web system settles it at the next frame start, where the
    // desktop's transfers finish too.
    request->_statusCode = fetch->status;
    const bool whole = fetch->readyState == 4;
    if (request->_maxBytes == StatusOnly) {
        if (fetch->readyState < 2) return;
        request->_statusRead = true;
    } else if (whole && fetch->status >= 200 && fetch->status < 300) {
        if (static_cast<uint64_t>(fetch->numBytes) > request->_maxBytes)
            request->_overCap = true;
        else if (fetch->data)
            WriteBody(const_cast<char*>(fetch->data), 1, static_cast<size_t>(fetch->numBytes), request);
        if (IsSecureAddress(request->_url) && FinalUrl(fetch).rfind("http:", 0) == 0)
            std::snprintf(request->_errorBuffer, sizeof request->_errorBuffer, "%s",
                          "a secure address was redirected to a plain one");
    } else if (!whole) {
        // A progress report: only a cap can end the transfer early.
        const uint64_t seen = std::max<uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
        if (seen <= std::max<uint64_t>(request->_maxBytes, 64 * 1024)) return;
        request->_overCap = true;
    } else if (fetch->status == 0) {
        std::snprintf(request->_errorBuffer, sizeof request->_errorBuffer, "%s",
                      fetch->statusText[0] ? fetch->statusText : "the request did not reach the server");
    }
    request->_transferEnded = true;
}

// The browser holds a download's body in memory until it is written whole: dropping it is the
// desktop's removal of the partial file.
void WebRequest::CloseFile(bool keep) {
    if (!keep) _body.clear();
    _file = nullptr;
    _tempPath.clear();
}

void WebRequest::Complete(int transportFailed, long statusCode) {
    if (_done) return;
    _statusCode = statusCode;
    if (_overCap) {
        _body.clear();
        Fail("the answer is larger than " + std::to_string(_maxBytes) + " bytes");
        return;
    }
    if (_errorBuffer[0] && statusCode >= 200 && statusCode < 300) {
        _body.clear();
        Fail(_errorBuffer);
        return;
    }
    if (transportFailed || statusCode == 0) {
        Fail(_errorBuffer[0] ? std::string(_errorBuffer)
                             : std::string("the request did not reach the server"));
        return;
    }
    if (statusCode < 200 || statusCode >= 300) {
        Fail("HTTP " + std::to_string(statusCode));
        return;
    }
    if (!_filePath.empty()) {
        std::string error;
        // Durable and atomic as the desktop's download; the old file is not kept as a backup.
        if (!SaveIo::WriteAtomically(_filePath, _body, std::filesystem::path(), error)) {
            Fail("cannot write " + _filePath + ": " + error);
            return;
        }
        _body.clear();
    }
    _done = true;
    RunDoneCallback();
}

} // namespace Engine
