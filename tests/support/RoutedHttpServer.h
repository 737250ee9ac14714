#pragma once
// The tests' one loopback HTTP/1.0 server, on its own thread, one connection at a time. Answers are
// set per path (query included) — status, extra headers, body, a delay, holding the connection
// without answering (a server that hangs), or a long body streamed from a repeated piece (with or
// without a length) — and every other path gets the default answer (404 unless set). Stop() closes
// it, as a lost connection looks.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace PlushkoTest {

class RoutedHttpServer {
public:
    struct Answer {
        Answer(int status = 200, std::string body = {}, std::string headers = {}, bool hold = false,
               double delaySeconds = 0)
            : status(status), body(std::move(body)), headers(std::move(headers)), hold(hold),
              delaySeconds(delaySeconds) {}
        // `piece` sent over and over until `bytes` have gone or the client hangs up; without a
        // length the body ends only when the connection does.
        static Answer Stream(int status, std::string piece, uint64_t bytes, std::string headers = {},
                             bool withLength = true) {
            Answer answer(status, std::move(piece), std::move(headers));
            answer.streamBytes = bytes;
            answer.withLength = withLength;
            return answer;
        }
        // The body one byte every `secondsPerByte` (a server on a bad line).
        static Answer Trickle(int status, std::string body, double secondsPerByte = 0.05) {
            Answer answer(status, std::move(body));
            answer.trickleSeconds = secondsPerByte;
            return answer;
        }
        int status;
        std::string body;
        std::string headers; // each "Name: value\r\n"
        bool hold;           // accept and never answer
        double delaySeconds; // wait this long before answering
        uint64_t streamBytes = 0;
        bool withLength = true;
        double trickleSeconds = 0;
    };

    RoutedHttpServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listener, 16) != 0)
            return;
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~RoutedHttpServer() { Stop(); }

    void Set(const std::string& path, Answer answer) {
        std::lock_guard lock(_mutex);
        _answers[path] = std::move(answer);
    }
    void SetDefault(Answer answer) {
        std::lock_guard lock(_mutex);
        _default = std::move(answer);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    // Requests of one path, of every path, and every path in arrival order.
    int Requests(const std::string& path) const {
        std::lock_guard lock(_mutex);
        return static_cast<int>(std::count(_log.begin(), _log.end(), path));
    }
    int TotalRequests() const {
        std::lock_guard lock(_mutex);
        return static_cast<int>(_log.size());
    }
    std::vector<std::string> RequestLog() const {
        std::lock_guard lock(_mutex);
        return _log;
    }
    bool Listening() const { return _port != 0; }

    // Stops answering and closes every connection; later requests are refused.
    void Stop() {
        if (_stop.exchange(true)) return;
        if (_thread.joinable()) _thread.join();
        for (int fd : _held)
            ::close(fd);
        _held.clear();
        if (_listener >= 0) ::close(_listener);
        _listener = -1;
    }

private:
    void Serve() {
        // Bounded: the server stops by itself after two minutes even if a test forgets it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!_stop && std::chrono::steady_clock::now() < end) {
            pollfd p{_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(_listener, nullptr, nullptr);
            if (client >= 0) Reply(client);
        }
    }
    bool Send(int client, const char* data, size_t size) {
        for (size_t sent = 0; sent < size;) {
            ssize_t n = ::send(client, data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    void Reply(int client) {
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        std::istringstream line(request);
        std::string method, path;
        line >> method >> path;
        Answer answer;
        {
            std::lock_guard lock(_mutex);
            _log.push_back(path);
            auto it = _answers.find(path);
            answer = it != _answers.end() ? it->second : _default;
        }
        if (answer.hold) {
            _held.push_back(client);
            return;
        }
        if (answer.delaySeconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(answer.delaySeconds));
        const uint64_t length = answer.streamBytes ? answer.streamBytes : answer.body.size();
        std::string head = "HTTP/1.0 " + std::to_string(answer.status) + " Answer\r\n";
        if (answer.withLength) head += "Content-Length: " + std::to_string(length) + "\r\n";
        head += answer.headers + "Connection: close\r\n\r\n";
        if (Send(client, head.data(), head.size())) {
            if (answer.trickleSeconds > 0) {
                for (size_t i = 0; i < answer.body.size() && !_stop; ++i) {
                    if (!Send(client, answer.body.data() + i, 1)) break;
                    std::this_thread::sleep_for(std::chrono::duration<double>(answer.trickleSeconds));
                }
            } else if (!answer.streamBytes) {
                Send(client, answer.body.data(), answer.body.size());
            } else if (!answer.body.empty()) {
                for (uint64_t sent = 0; sent < length && !_stop; sent += answer.body.size())
                    if (!Send(client, answer.body.data(),
                              std::min<uint64_t>(answer.body.size(), length - sent)))
                        break;
            }
        }
        ::close(client);
    }

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::map<std::string, Answer> _answers;
    Answer _default{404, "not here"};
    std::vector<std::string> _log;
    std::vector<int> _held;
    std::thread _thread;
};

} // namespace PlushkoTest
