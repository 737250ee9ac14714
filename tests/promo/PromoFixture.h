#pragma once
// A loopback server with routes the test sets, a remote configuration the test controls, and a
// fresh data folder with storage, the locator and the promo downloader, restartable as a new process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/net/WebSystem.h"
#include "promo/CrossPromoDownloader.h"
#include "services/BaseRemoteConfigProvider.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"

namespace PromoTest {

namespace fs = std::filesystem;

struct Reply {
    Reply(int status = 200, std::string body = {}, std::string headers = {}, uint64_t generatedBytes = 0,
          bool trickle = false)
        : status(status), body(std::move(body)), headers(std::move(headers)), generatedBytes(generatedBytes),
          trickle(trickle) {}
    int status;
    std::string body;
    std::string headers;     // extra header lines, each ending in "\r\n"
    uint64_t generatedBytes; // when set: a body of this many bytes, streamed without being held
    bool trickle;            // the body goes out one byte every 50 ms (a server on a bad line)
};

// HTTP/1.0 on 127.0.0.1, one connection at a time; unknown paths answer 404.
class RouteServer {
public:
    RouteServer() {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(_listener, 16);
        socklen_t length = sizeof address;
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~RouteServer() {
        _stop = true;
        _thread.join();
        close(_listener);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    void Set(const std::string& path, Reply reply) {
        std::lock_guard lock(_mutex);
        _routes[path] = std::move(reply);
    }
    // Every request path (with its query) in arrival order.
    std::vector<std::string> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    size_t Count(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : Requests())
            n += r == path;
        return n;
    }

private:
    void Serve() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!_stop && std::chrono::steady_clock::now() < end) {
            pollfd p{_listener, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int client = accept(_listener, nullptr, nullptr);
            if (client < 0) continue;
            Answer(client);
            close(client);
        }
    }
    bool Send(int client, const char* data, size_t size) {
        for (size_t sent = 0; sent < size;) {
            ssize_t n = send(client, data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    void Answer(int client) {
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) return;
            ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0) return;
            request.append(buffer, static_cast<size_t>(n));
        }
        std::istringstream line(request);
        std::string method, path;
        line >> method >> path;
        Reply reply{404, "not found"};
        {
            std::lock_guard lock(_mutex);
            _requests.push_back(path);
            if (auto it = _routes.find(path); it != _routes.end()) reply = it->second;
        }
        const uint64_t length = reply.generatedBytes ? reply.generatedBytes : reply.body.size();
        std::string head = "HTTP/1.0 " + std::to_string(reply.status) +
                           " Answer\r\nContent-Length: " + std::to_string(length) + "\r\n" + reply.headers +
                           "Connection: close\r\n\r\n";
        if (!Send(client, head.data(), head.size())) return;
        if (reply.trickle) {
            for (size_t i = 0; i < reply.body.size() && !_stop; ++i) {
                if (!Send(client, reply.body.data() + i, 1)) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return;
        }
        if (!reply.generatedBytes) {
            Send(client, reply.body.data(), reply.body.size());
            return;
        }
        const std::string chunk(1 << 16, 'x');
        for (uint64_t sent = 0; sent < length && !_stop; sent += chunk.size())
            if (!Send(client, chunk.data(), std::min<uint64_t>(chunk.size(), length - sent))) return;
    }

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::map<std::string, Reply> _routes;
    std::vector<std::string> _requests;
    std::thread _thread;
};

// Serves the test's values; a value set to nothing reads as absent. The fetch completes at start
// unless `completeLater`.
class TestRemoteConfig : public VelvetineCore::BaseRemoteConfigProvider {
public:
    std::map<std::string, std::optional<std::string>> values;
    bool completeLater = false;

    std::optional<std::string> GetParameter(const std::string& key) override {
        if (auto it = values.find(key); it != values.end()) return it->second;
        return BaseRemoteConfigProvider::GetParameter(key);
    }
    void Init() override {
        if (!completeLater) BaseRemoteConfigProvider::Init();
    }
    void Complete() { InvokeFetchComplete(); }
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample promotion's videos, made at build time.
inline std::string SampleVideo(const std::string& id) {
    return ReadFile(fs::path(PLUSHKO_ASSETS_DIR) / "promo" / (id + ".mp4"));
}

class Fixture : public ::testing::Test {
protected:
    RouteServer server;
    fs::path dir;
    std::unique_ptr<Engine::ScopedLogCapture> log;
    std::unique_ptr<Engine::Runtime> runtime;
    TestRemoteConfig* remote = nullptr;
    VelvetineCore::CrossPromoDownloader* downloader = nullptr;
    // The remote values every start gets.
    std::map<std::string, std::optional<std::string>> values;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "plushko-promo-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        values["ConfigPromoURL"] = server.Url("/config.json");
        values["PromoPattern"] = "default";
        Engine::ProcessState::ResetAll();
        Engine::Application::SetPersistentDataPath(dir.string());
        Engine::Application::SetHeadless(true);
    }
    void TearDown() override {
        downloader = nullptr;
        remote = nullptr;
        if (runtime) runtime->NotifyQuit();
        runtime.reset();
        log.reset();
        Engine::ProcessState::ResetAll();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Starts a "process": storage, the locator with the test's remote values, then the downloader.
    void Start(bool completeLater = false) {
        if (runtime) {
            runtime->NotifyQuit();
            runtime.reset();
            Engine::ProcessState::ResetAll();
        }
        log = std::make_unique<Engine::ScopedLogCapture>();
        runtime = std::make_unique<Engine::Runtime>();
        Engine::Scene& scene = runtime->GetScene();
        remote = scene.CreateGameObject("RemoteConfigProvider")->AddComponent<TestRemoteConfig>();
        remote->values = values;
        remote->completeLater = completeLater;
        scene.CreateGameObject("ServiceProvider")
            ->AddComponent<VelvetineCore::ServiceProvider>(nullptr, nullptr, remote, nullptr);
        downloader = scene.CreateGameObject("CrossPromoDownloader")
                         ->AddComponent<VelvetineCore::CrossPromoDownloader>();
    }
    // Frames on real time until `done` holds or ten seconds pass.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            runtime->Frame(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Runs until the downloads complete or no request is left in flight.
    bool RunDownloads() {
        RunUntil([&] {
            return downloader->DownloadCompleted() ||
                   runtime->GetOrAddSystem<Engine::WebSystem>().PendingCount() == 0;
        });
        return downloader->DownloadCompleted();
    }
    Engine::CaptureSink& Log() { return log->Sink(); }
    std::map<std::string, VelvetineCore::WebAppAdInfo> Stored() {
        return VelvetineCore::StorageModule::GetValue<VelvetineCore::CrossPromoDownloader::AppMap>(
            VelvetineCore::CrossPromoDownloader::StorageKey, {});
    }
    // Regular files in the data folder other than the save file and its companions.
    std::vector<std::string> CachedFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("plushko.es3", 0) != 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// One app record in the file's shape, its video served from "/v/<id>.mp4".
inline std::string Record(const RouteServer& server, const std::string& id, int version,
                          const std::string& name = "") {
    return "{\"Id\":\"" + id + "\",\"Version\":" + std::to_string(version) + ",\"Name\":\"" +
           (name.empty() ? id : name) + "\",\"VideoURL\":\"" + server.Url("/v/" + id + ".mp4") +
           "\",\"AndroidURL\":\"https://store.example/" + id +
           "\",\"AppleURL\":\"\",\"AndroidTenjinURL\":\"" + server.Url("/track/" + id) +
           "\",\"AppleTenjinURL\":\"\"}";
}

inline std::string Items(const std::vector<std::string>& records) {
    std::string out = "{\"Items\":[";
    for (size_t i = 0; i < records.size(); ++i)
        out += (i ? "," : "") + records[i];
    return out + "]}";
}

} // namespace PromoTest
