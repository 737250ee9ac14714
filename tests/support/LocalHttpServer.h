/*
 * Opens a loopback socket in the constructor and serves clients one at a time on its own thread
 * until Stop, which the destructor also calls. The counter and the stop flag are atomic because
 * both threads use them.
 */
#pragma once
// A tiny HTTP server on the loopback interface for probes: answers every request with 200 after an
// optional delay, and can be stopped to look like a lost connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace PlushkoTest {

class LocalHttpServer {
public:
    explicit LocalHttpServer(double delaySeconds = 0) : _delay(delaySeconds) {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, read back by getsockname below.
        address.sin_port = 0;
        // On failure _port stays 0 and no thread starts, so Listening() is false.
        if (::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_socket, 8) != 0)
            return;
        socklen_t length = sizeof address;
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() { Stop(); }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }
    int Requests() const { return _requests; }
    bool Listening() const { return _port != 0; }

    void Stop() {
        // Only the first call does the work; the destructor may follow an explicit Stop.
        if (_stopped.exchange(true)) return;
        ::shutdown(_socket, SHUT_RDWR);
        ::close(_socket);
        if (_thread.joinable()) _thread.join();
    }

private:
    void Serve() {
        while (!_stopped) {
            int client = ::accept(_socket, nullptr, nullptr);
            // A failed accept, as after Stop, ends the thread.
            if (client < 0) return;
            ++_requests;
            char buffer[2048];
            (void)::recv(client, buffer, sizeof buffer, 0);
            // Sleeps on the single serving thread, so waiting clients queue behind it.
            if (_delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(_delay));
            // The length 2 matches "ok"; sending sizeof reply - 1 leaves out the terminating null.
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            (void)::send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
            ::close(client);
        }
    }

    double _delay;
    int _socket = -1;
    int _port = 0;
    std::atomic<bool> _stopped{false};
    std::atomic<int> _requests{0};
    std::thread _thread;
};

} // namespace PlushkoTest
