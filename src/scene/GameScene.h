#pragma once
// Builds the authored game scene in code: every object with its authored values, the art painted
// for it and the content read from the designer's file.
#include <functional>

#include "economy/GameParts.h"
#include "scene/ContentConfig.h"
#include "ui/ScreensBuilder.h"

namespace Engine {
class Scene;
class Camera;
} // namespace Engine

namespace VelvetineCore {
class ServiceProvider;
class InternetChecker;
class BaseAnalyticsProvider;
class BaseAdsProvider;
class BaseRemoteConfigProvider;
class BaseGameServicesProvider;
} // namespace VelvetineCore

namespace Plushko {

class Core;
class SessionController;
class Claw;
class BlockController;
class ToyController;
class ToyMachineLight;
class UIController;
class UpgradeController;

struct GameSceneObjects {
    VelvetineCore::ServiceProvider* services = nullptr;
    VelvetineCore::InternetChecker* internet = nullptr;
    Engine::Camera* camera = nullptr;
    Core* core = nullptr;
    SessionController* session = nullptr;
    BlockController* blocks = nullptr;
    ToyController* toys = nullptr;
    Claw* claw = nullptr;
    ToyMachineLight* machine = nullptr;
    UIController* ui = nullptr;
    UpgradeController* upgrades = nullptr;
    BuiltScreens screens;
};

// What a test puts in place of the game's own: a provider made here replaces the game's (an empty
// one keeps it; a replaced ads provider comes without the ad network it would drive), and
// `screens` may change the screens' values taken from the content file. The game sets none.
struct GameSceneHooks {
    std::function<VelvetineCore::BaseAnalyticsProvider*(Engine::Scene&)> analytics;
    std::function<VelvetineCore::BaseAdsProvider*(Engine::Scene&)> ads;
    std::function<VelvetineCore::BaseRemoteConfigProvider*(Engine::Scene&)> remoteConfig;
    std::function<VelvetineCore::BaseGameServicesProvider*(Engine::Scene&)> gameServices;
    std::function<void(ScreensConfig&)> screens;
};

// Builds into an empty scene of the current runtime. The game starts on the next frames.
GameSceneObjects BuildGameScene(Engine::Scene& scene, const ContentConfig& content,
                                const GameSceneHooks& hooks = {});

// The locator with the game's four providers and the internet checker, as the game builds them;
// the service test scene stands on it.
struct ServiceLayerObjects {
    VelvetineCore::ServiceProvider* services = nullptr;
    VelvetineCore::InternetChecker* internet = nullptr;
};
ServiceLayerObjects BuildServiceLayer(Engine::Scene& scene, const ContentConfig& content);

// The developer screen that exercises every provider (--scene services).
void BuildServiceTestScene(Engine::Scene& scene, const ContentConfig& content);

// Hands the main components to every component of `scene` that works with them (a part left null
// is simply not there). BuildGameScene does this itself; partial scenes of tests call it.
void WireGameParts(Engine::Scene& scene, const GameParts& parts);

} // namespace Plushko
