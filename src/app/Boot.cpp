#include "app/Boot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/net/Network.h"
#include "scene/ContentLoader.h"
#include "scene/GameScene.h"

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

bool BuildGame(Engine::Scene& scene) {
    auto result = gContentPath.empty() ? ContentLoader::LoadDefault() : ContentLoader::LoadFile(gContentPath);
    if (!result.Ok()) {
        for (const auto& error : result.errors)
            std::fprintf(stderr, "plushko: %s\n", error.ToString().c_str());
        if (result.errors.empty()) std::fprintf(stderr, "plushko: the content file could not be read\n");
        return false;
    }
    ContentConfig& config = *result.config;
    if (!gRemoteConfigUrl.empty()) config.remoteConfig.url = gRemoteConfigUrl;
    if (!gProbeUrl.empty()) config.internetProbeUrl = gProbeUrl;
    BuildGameScene(scene, config);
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
    if (std::FILE* f = std::fopen(probe.c_str(), "w")) {
        std::fclose(f);
        fs::remove(probe, ec);
    } else {
        error = "the data folder '" + dir + "' is not writable";
        return false;
    }
    return true;
}

bool ApplyOptions(const Options& options, std::string& error) {
    std::string dir = options.dataDir.empty() ? Engine::Application::PersistentDataPath() : options.dataDir;
    if (!PrepareDataFolder(dir, error)) return false;
    Engine::Application::SetPersistentDataPath(dir);
    Engine::Application::SetHeadless(options.headless);
    if (options.seed) Engine::Random::InitState(*options.seed);
    SetContentPath(options.content);
    SetServiceAddresses(options.remoteConfig, options.probe);
    // An address named on the command line is meant to be used.
    if (!options.remoteConfig.empty() || !options.probe.empty()) Engine::Network::SetEnabled(true);
    if (options.clock)
        Engine::Clock::SetStart(*options.clock);
    else
        Engine::Clock::ClearStart();
    return true;
}

} // namespace Plushko::App
