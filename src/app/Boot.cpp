#include "app/Boot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/DesktopControls.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/net/Network.h"
#include "engine/save/DataFolderLock.h"
#include "scene/ContentLoader.h"
#include "scene/GameScene.h"
#include "sdk/attribution/Attribution.h"
#include "sdk/gameservices/GamePlatform.h"

namespace Plushko::App {

namespace {
std::string gContentPath;
std::string gRemoteConfigUrl;
std::string gProbeUrl;
} // namespace

void SetServiceAddresses(std::string remoteConfigUrl, std::string probeUrl) {
    gRemoteConfigUrl = std::move(remoteConfigUrl);
    gProbeUrl = std::move(probeUrl);
}

void SetContentPath(std::string path) {
    gContentPath = std::move(path);
}

namespace {
// The content file with the command line's addresses in place of its own; errors printed.
std::optional<ContentConfig> LoadContent() {
    auto result = gContentPath.empty() ? ContentLoader::LoadDefault() : ContentLoader::LoadFile(gContentPath);
    if (!result.Ok()) {
        for (const auto& error : result.errors)
            std::fprintf(stderr, "plushko: %s\n", error.ToString().c_str());
        if (result.errors.empty()) std::fprintf(stderr, "plushko: the content file could not be read\n");
        return std::nullopt;
    }
    ContentConfig& config = *result.config;
    if (!gRemoteConfigUrl.empty()) config.remoteConfig.url = gRemoteConfigUrl;
    if (!gProbeUrl.empty()) config.internetProbeUrl = gProbeUrl;
    return std::move(result.config);
}
} // namespace

bool BuildGame(Engine::Scene& scene) {
    return BuildGameWith(scene, {}, nullptr);
}

bool BuildGameWith(Engine::Scene& scene, const GameSceneHooks& hooks, GameSceneObjects* built) {
    std::optional<ContentConfig> config = LoadContent();
    if (!config) return false;
    GameSceneObjects objects = BuildGameScene(scene, *config, hooks);
    if (built) *built = objects;
    InstallGameControls();
    return true;
}

bool BuildServiceTest(Engine::Scene& scene) {
    std::optional<ContentConfig> config = LoadContent();
    if (!config) return false;
    BuildServiceTestScene(scene, *config);
    return true;
}

SceneBuilder& DefaultSceneBuilder() {
    static SceneBuilder builder = BuildGame;
    return builder;
}

bool PrepareDataFolder(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path(dir);
    if (fs::exists(path, ec)) {
        if (!fs::is_directory(path, ec)) {
            error = "the data folder '" + dir + "' exists and is not a folder";
            return false;
        }
    } else if (!fs::create_directories(path, ec) || ec) {
        error = "cannot create the data folder '" + dir + "': " + (ec ? ec.message() : "unknown error");
        return false;
    }
    // A folder we cannot write to would lose every save; find out now rather than at the first flush.
    fs::path probe = path / ".plushko-write-probe";
    // A fresh file that refuses a link left in its place, so the probe can never write elsewhere.
    ::unlink(probe.c_str());
    if (int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); fd >= 0) {
        ::close(fd);
        fs::remove(probe, ec);
    } else {
        error = "the data folder '" + dir + "' is not writable";
        return false;
    }
    return true;
}

bool ApplyOptions(const Options& options, std::string& error) {
    std::string dir = options.dataDir.empty() ? Engine::Application::PersistentDataPath() : options.dataDir;
    // A folder another copy of the game holds is left before anything in it is written; a failure
    // to lock for other reasons is reported once the folder is known to be writable.
    std::error_code ec;
    const bool existed = std::filesystem::is_directory(dir, ec);
    if (existed && Engine::DataFolderLock::Acquire(dir, error) == Engine::DataFolderLock::Result::InUse)
        return false;
    error.clear();
    if (!PrepareDataFolder(dir, error)) return false;
    if (Engine::DataFolderLock::HeldFolder() != dir &&
        Engine::DataFolderLock::Acquire(dir, error) != Engine::DataFolderLock::Result::Held)
        return false;
    Engine::Application::SetPersistentDataPath(dir);
    Engine::Application::SetHeadless(options.headless);
    // Before the scene is built, so everything fitted at creation sees the size the run will have.
    if (options.size) Engine::Screen::SetSize(options.size->first, options.size->second);
    Engine::Network::SetEnabled(NetworkEnabled(options));
    Engine::Debug::SetDevelopmentBuild(options.dev);
    if (options.seed) Engine::Random::InitState(*options.seed);
    SetContentPath(options.content);
    SetServiceAddresses(options.remoteConfig, options.probe);
    Sdk::Attribution::AttributionSdk::SetDeferredDeepLink(options.deepLink);
    if (!options.cloudDir.empty()) {
        if (!PrepareDataFolder(options.cloudDir, error)) {
            // The cloud is another device's business: say so once and play on without it.
            // The check speaks of a data folder; this one is the cloud's.
            if (auto at = error.find("the data folder"); at != std::string::npos)
                error.replace(at, 15, "the folder");
            std::fprintf(stderr, "plushko: the cloud folder is not usable: %s\n", error.c_str());
            error.clear();
        }
        Sdk::GameServices::Platform::SetCloudFolder(options.cloudDir);
    }
    if (options.clock)
        Engine::Clock::SetStart(*options.clock);
    else
        Engine::Clock::ClearStart();
    return true;
}

} // namespace Plushko::App
