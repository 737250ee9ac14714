/*
 * Serves clients one at a time on a thread of its own, looking up each request's path in a table
 * that tests may change while it runs. A mutex guards that table and the request counts, which
 * both threads use. Connections to be held are parked in a list and closed by the destructor once
 * the thread has ended.
 */
#pragma once
// A loopback HTTP/1.0 server whose answers are set per path: status, extra headers, body, and
// whether to hold the connection without answering (a server that hangs). Paths not set get 404.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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
        // Not explicit and with defaults throughout, so tests can write {429, "{}"} as an answer.
        Answer(int status = 200, std::string body = {}, std::string headers = {}, bool hold = false,
               double delaySeconds = 0)
            : status(status), body(std::move(body)), headers(std::move(headers)), hold(hold),
              delaySeconds(delaySeconds) {}
        int status;
        std::string body;
        std::string headers; // each "Name: value\r\n"
        bool hold;           // accept and never answer
        double delaySeconds; // wait this long before answering
    };

    RoutedHttpServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // If this fails, the port stays 0, no thread starts and Listening() answers false.
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listener, 16) != 0)
            return;
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~RoutedHttpServer() {
        // Flag, join, then close: after the join nothing else touches _held or the listener, so
        // the list needs no lock.
        _stop = true;
        if (_thread.joinable()) _thread.join();
        for (int fd : _held)
            ::close(fd);
        ::close(_listener);
    }

    // Replaces an earlier answer for the same path and counts from the next lookup on.
    void Set(const std::string& path, Answer answer) {
        std::lock_guard lock(_mutex);
        _answers[path] = std::move(answer);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    int Requests(const std::string& path) const {
        std::lock_guard lock(_mutex);
        auto it = _requests.find(path);
        // A path nobody asked for counts as 0 and is not added to the map.
        return it == _requests.end() ? 0 : it->second;
    }
    bool Listening() const { return _port != 0; }

private:
    void Serve() {
        // Bounded: the server stops by itself after two minutes even if a test forgets it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!_stop && std::chrono::steady_clock::now() < end) {
            pollfd p{_listener, POLLIN, 0};
            // Waits at most 20 ms at a time, so the stop flag is noticed soon even when no client
            // comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(_listener, nullptr, nullptr);
            if (client >= 0) Reply(client);
        }
    }
    void Reply(int client) {
        std::string request;
        char buffer[2048];
        // Reads up to the blank line that ends the headers, which may take several reads. The two
        // seconds apply to each wait, not to the whole request.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        std::istringstream line(request);
        std::string method, path;
        // From "GET /rc.json HTTP/1.1" this takes "GET" and "/rc.json". A query string would stay
        // part of the path and has to be in the key given to Set.
        line >> method >> path;
        Answer answer{404, "not here", "", false};
        {
            // The answer is copied under the lock, so the sleep and the sending below do not block
            // Set or Requests.
            std::lock_guard lock(_mutex);
            ++_requests[path];
            if (auto it = _answers.find(path); it != _answers.end()) answer = it->second;
        }
        if (answer.hold) {
            // Left open without a reply, so the client sees a server that hangs and not a closed
            // connection.
            _held.push_back(client);
            return;
        }
        // Holds up the serving thread, so later clients wait as well, and so does the destructor.
        if (answer.delaySeconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(answer.delaySeconds));
        std::string response = "HTTP/1.0 " + std::to_string(answer.status) +
                               " Answer\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\n" +
                               answer.headers + "Connection: close\r\n\r\n" + answer.body;
        // send may take just part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a client that has gone into an error return instead of a SIGPIPE.
        for (size_t sent = 0; sent < response.size();) {
            ssize_t n = ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::close(client);
    }

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::map<std::string, Answer> _answers;
    std::map<std::string, int> _requests;
    std::vector<int> _held;
    std::thread _thread;
};

} // namespace PlushkoTest
