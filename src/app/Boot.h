#pragma once
// Turns the command line into process-wide state and a running scene; shared by main() and the
// test harness so both start the program the same way.
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/Runtime.h"
#include "scene/GameScene.h"

namespace Plushko::App {

// Builds the game scene into a fresh runtime. Answers false (after printing why) when the game
// cannot start, e.g. because its content file is broken.
using SceneBuilder = std::function<bool(Engine::Scene& scene)>;

// The builder main() uses; the default builds the whole game from the content file.
SceneBuilder& DefaultSceneBuilder();
// Builds the whole game; prints every content error (file, entry, field) and answers false on any.
bool BuildGame(Engine::Scene& scene);
// The same with a test's providers and screen values put in; `built` receives the scene's parts.
bool BuildGameWith(Engine::Scene& scene, const GameSceneHooks& hooks, GameSceneObjects* built);
// The service test screen over the game's providers (--scene services).
bool BuildServiceTest(Engine::Scene& scene);
// The content file to read instead of the one in the assets (--content).
void SetContentPath(std::string path);
// Addresses from the command line that replace the content file's (empty: keep the file's).
void SetServiceAddresses(std::string remoteConfigUrl, std::string probeUrl);

// Creates the data folder (and its parents). On failure fills `error` and answers false.
bool PrepareDataFolder(const std::string& dir, std::string& error);

// Applies data folder, seed, clock and headless flag to the process. Answers false with `error` set
// when the data folder cannot be made.
bool ApplyOptions(const Options& options, std::string& error);

} // namespace Plushko::App
