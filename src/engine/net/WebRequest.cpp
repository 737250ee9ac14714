/*
 * Carries a request through libcurl, from setting up the handle to the final outcome. Prepare
 * opens the temporary file of a download and configures the transfer, WriteBody and OnProgress run
 * while it moves, and Complete turns the curl code and status into success or failure. The
 * callbacks report nothing themselves: they set _overCap or _statusRead and stop the transfer, and
 * Complete looks at those flags before it trusts the curl code.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/net/CurlGet.h"
#include "engine/net/WebSystem.h"

namespace Engine {
namespace {
// The header declares _errorBuffer with a plain 256, and libcurl may write up to CURL_ERROR_SIZE
// bytes into it.
static_assert(CURL_ERROR_SIZE <= 256);

// Compressed bytes on the wire for a cap on the delivered body (headers and framing count too).
uint64_t RawCap(uint64_t maxBytes) {
    // The floor leaves small caps room for overhead: a cap of 1000 allows 65536 raw bytes, while a
    // cap of 4 MiB stays as it is.
    return std::max<uint64_t>(maxBytes, 64 * 1024);
}

} // namespace

WebRequest::~WebRequest() {
    if (_transfer) curl_easy_cleanup(static_cast<CURL*>(_transfer));
    CloseFile(false);
}

bool WebRequest::Prepare(std::string& error) {
    if (!_filePath.empty()) {
        std::filesystem::path target(_filePath);
        std::filesystem::path folder = target.parent_path();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = "cannot create the folder " + folder.string() + ": " + ec.message();
            return false;
        }
        // Beside the target, so the final rename stays on one file system.
        std::string name = ".";
        name += target.filename().string();
        name += ".part-XXXXXX";
        std::string pattern = (folder / name).string();
        // mkstemp replaces the X characters in place, so from here on pattern holds the real file
        // name.
        int fd = mkstemp(pattern.data());
        if (fd < 0) {
            error = "cannot create a temporary file beside " + _filePath;
            return false;
        }
        // On success the stream owns fd and fclose closes it; on failure fd is still open and must
        // be closed by hand.
        _file = fdopen(fd, "wb");
        if (!_file) {
            ::close(fd);
            std::filesystem::remove(pattern, ec);
            error = "cannot open a temporary file beside " + _filePath;
            return false;
        }
        _tempPath = pattern;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "libcurl could not make a transfer";
        return false;
    }
    _transfer = curl;
    SetUpCurlGet(curl, _url, IsSecureAddress(_url), _errorBuffer);
    // Raw bytes are bounded too: a compressed stream that yields little must still end.
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &WebRequest::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // A status-only request sets no size limit, because a large declared length would fail it
    // before its status could count.
    if (_maxBytes != StatusOnly)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(RawCap(_maxBytes)));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WebRequest::WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    // Lets code that holds only the easy handle find this request again. The pointer is raw, so
    // the request must outlive the transfer.
    curl_easy_setopt(curl, CURLOPT_PRIVATE, this);
    // A timeout of 0.0004 s would truncate to 0 ms, which libcurl takes as no limit, so the value
    // is raised to 1 ms.
    if (_timeoutSeconds > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(_timeoutSeconds * 1000.f)));
    return true;
}

size_t WebRequest::WriteBody(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const size_t bytes = size * count;
    if (request->_maxBytes == StatusOnly) {
        request->_statusRead = true;
        return 0; // ends the transfer
    }
    if (request->_received + bytes > request->_maxBytes) {
        request->_overCap = true;
        return 0;
    }
    if (request->_file) {
        if (std::fwrite(data, 1, bytes, request->_file) != bytes) return 0; // the transfer fails
    } else {
        request->_body.append(data, bytes);
    }
    request->_received += bytes;
    return bytes;
}

int WebRequest::OnProgress(void* self, int64_t, int64_t now, int64_t, int64_t) {
    auto* request = static_cast<WebRequest*>(self);
    if (now >= 0 && static_cast<uint64_t>(now) > RawCap(request->_maxBytes)) {
        request->_overCap = true;
        return 1; // aborts the transfer
    }
    return 0;
}

void WebRequest::CloseFile(bool keep) {
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
    if (!_tempPath.empty() && !keep) {
        std::error_code ec;
        std::filesystem::remove(_tempPath, ec);
        _tempPath.clear();
    }
}

void WebRequest::Complete(int curlCode, long statusCode) {
    if (_done) return;
    _statusCode = statusCode;
    // Stopping at the first body byte makes libcurl report a write error. Here that is the
    // expected end, so a 200 goes on to succeed and a 404 still fails below as "HTTP 404".
    if (_statusRead && curlCode == CURLE_WRITE_ERROR) curlCode = CURLE_OK;
    // Tested before the general error branch, since a stop by WriteBody or OnProgress would
    // otherwise show up as a write error or an aborted callback.
    if (_overCap || curlCode == CURLE_FILESIZE_EXCEEDED) {
        _body.clear();
        Fail("the answer is larger than " + std::to_string(_maxBytes) + " bytes");
        return;
    }
    if (curlCode != CURLE_OK) {
        const std::string message = _errorBuffer[0]
                                        ? std::string(_errorBuffer)
                                        : std::string(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
        Fail(message);
        return;
    }
    if (statusCode < 200 || statusCode >= 300) {
        Fail("HTTP " + std::to_string(statusCode));
        return;
    }
    if (_file) {
        bool written = std::fflush(_file) == 0 && ::fsync(fileno(_file)) == 0;
        // fclose stands first in the condition so the stream is closed even when flushing failed.
        written = std::fclose(_file) == 0 && written;
        _file = nullptr;
        std::error_code ec;
        if (written) std::filesystem::rename(_tempPath, _filePath, ec);
        // _tempPath is still set here, so Fail removes the temporary file through CloseFile.
        if (!written || ec) {
            Fail("cannot write " + _filePath + (ec ? ": " + ec.message() : std::string()));
            return;
        }
        // The temporary name no longer exists after the rename; clearing it leaves the
        // destructor's CloseFile nothing to remove.
        _tempPath.clear();
    }
    _done = true;
    RunDoneCallback();
}

} // namespace Engine
