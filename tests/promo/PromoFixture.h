#pragma once
// A loopback server with routes the test sets, a remote configuration the test controls, and a
// fresh data folder with storage, the locator and the promo downloader, restartable as a new process.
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
#include "support/RoutedHttpServer.h"

namespace PromoTest {

namespace fs = std::filesystem;

// The tests' loopback server: unknown paths answer 404, `Count` is how often a path (with its
// query) was asked for, `Requests` every path in arrival order.
using Reply = PlushkoTest::RoutedHttpServer::Answer;
class RouteServer : public PlushkoTest::RoutedHttpServer {
public:
    size_t Count(const std::string& path) const {
        return static_cast<size_t>(RoutedHttpServer::Requests(path));
    }
    std::vector<std::string> Requests() const { return RequestLog(); }
};

// Serves the test's values; a value set to nothing reads as absent. The fetch completes at start
// unless `completeLater`.
class TestRemoteConfig : public VelvetineCore::BaseRemoteConfigProvider {
public:
    std::map<std::string, std::optional<std::string>> values;
    bool completeLater = false;

    // A key mapped to nullopt answers nullopt here and does not reach the base provider; only a
    // key not in the map gets the base's answer.
    std::optional<std::string> GetParameter(const std::string& key) override {
        if (auto it = values.find(key); it != values.end()) return it->second;
        return BaseRemoteConfigProvider::GetParameter(key);
    }
    // With completeLater the base Init is skipped altogether, and the test calls Complete when the
    // fetch should end.
    void Init() override {
        if (!completeLater) BaseRemoteConfigProvider::Init();
    }
    void Complete() { InvokeFetchComplete(); }
};

// A file that cannot be opened gives an empty string, not an error.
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
    // Both raw pointers refer to components in the scene of `runtime`: each Start replaces them,
    // and they must not be used after the runtime is reset.
    TestRemoteConfig* remote = nullptr;
    VelvetineCore::CrossPromoDownloader* downloader = nullptr;
    // The remote values every start gets.
    std::map<std::string, std::optional<std::string>> values;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "plushko-promo-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, hence the writable buffer.
        dir = mkdtemp(pattern.data());
        values["ConfigPromoURL"] = server.Url("/config.json");
        values["PromoPattern"] = "default";
        Engine::ProcessState::ResetAll();
        Engine::Application::SetPersistentDataPath(dir.string());
        Engine::Application::SetHeadless(true);
    }
    // Quit is announced while the runtime still exists, and the folder is removed only after the
    // runtime is gone. A test that never called Start has no runtime to notify.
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
        // A second Start drops the old runtime and process state but keeps `dir` and the server's
        // routes, so saved data and cached files carry over.
        if (runtime) {
            runtime->NotifyQuit();
            runtime.reset();
            Engine::ProcessState::ResetAll();
        }
        log = std::make_unique<Engine::ScopedLogCapture>();
        runtime = std::make_unique<Engine::Runtime>();
        Engine::Scene& scene = runtime->GetScene();
        remote = scene.CreateGameObject("RemoteConfigProvider")->AddComponent<TestRemoteConfig>();
        // Copied before the locator and the downloader are created, so changes to `values` must be
        // made before Start; later ones go through `remote`.
        remote->values = values;
        remote->completeLater = completeLater;
        scene.CreateGameObject("ServiceProvider")
            ->AddComponent<VelvetineCore::ServiceProvider>(nullptr, nullptr, remote, nullptr);
        downloader = scene.CreateGameObject("CrossPromoDownloader")
                         ->AddComponent<VelvetineCore::CrossPromoDownloader>();
    }
    // Frames on real time until `done` holds or ten seconds pass.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        // The limit is wall-clock time, while a frame advances the runtime by 1/60 s and sleeps
        // about 1 ms, so game time can run well ahead of it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            runtime->Frame(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more so that a condition met by the very last frame still counts.
        return done();
    }
    // Runs until the downloads complete or no request is left in flight.
    bool RunDownloads() {
        // Stopping at zero pending requests makes a failed download return false at once instead
        // of using up the ten seconds. If nothing is in flight at the call, no frame is run.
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
            // A prefix test: rfind from position 0 can match only at the start of the name.
            if (name.rfind("plushko.es3", 0) != 0) names.push_back(name);
        }
        // Directory iteration has no fixed order, so the names are sorted to be comparable with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// One app record in the file's shape, its video served from "/v/<id>.mp4".
inline std::string Record(const RouteServer& server, const std::string& id, int version,
                          const std::string& name = "") {
    // The tracking address leads back to the test server, so a ping can be checked with Count.
    // Nothing is escaped: id and name must not contain quotes or backslashes.
    return "{\"Id\":\"" + id + "\",\"Version\":" + std::to_string(version) + ",\"Name\":\"" +
           (name.empty() ? id : name) + "\",\"VideoURL\":\"" + server.Url("/v/" + id + ".mp4") +
           "\",\"AndroidURL\":\"https://store.example/" + id +
           "\",\"AppleURL\":\"\",\"AndroidTenjinURL\":\"" + server.Url("/track/" + id) +
           "\",\"AppleTenjinURL\":\"\"}";
}

// Two records a and b give {"Items":[a,b]}, and an empty list gives {"Items":[]}.
inline std::string Items(const std::vector<std::string>& records) {
    std::string out = "{\"Items\":[";
    for (size_t i = 0; i < records.size(); ++i)
        out += (i ? "," : "") + records[i];
    return out + "]}";
}

} // namespace PromoTest
