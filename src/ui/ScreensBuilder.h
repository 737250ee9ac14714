#pragma once
// Builds every screen and panel of the game under the canvas with its authored values, and the
// progression components that live with them. The scene builder calls it once.
#include <memory>
#include <string>
#include <vector>

#include "economy/DailyBonus.h"
#include "engine/core/Scene.h"

namespace Engine {
class Sprite;
class Transform;
} // namespace Engine

namespace Plushko {

class MachineColumn;
class UIController;
class UpgradeController;
class NotificationController;
class PlayedDaysCounter;

struct CollectionEntryConfig {
    int id = 0;
    std::string name;
    int price = 0;
    std::shared_ptr<Engine::Sprite> icon; // a generic plush when empty
};

struct DailyBonusEntryConfig {
    int day = 1;
    DailyBonusType type = DailyBonusType::money;
    int amount = 0; // money for `money`, upgrade levels otherwise
};

struct ScreensConfig {
    float freeUpgradeChance = 50;       // percent
    float finishTripleShowChance = 30;  // percent of dives that offer the double reward
    float offlineTripleShowChance = 30; // the same for the offline screen
    float reviveTimerDuration = 5;      // seconds
    float rateShowDelay = 1;            // seconds
    std::string instagramUrl;
    std::string facebookUrl;
    std::string packageId = "com.velvetine.plushko";
    std::vector<CollectionEntryConfig> collection;
    std::vector<DailyBonusEntryConfig> dailyBonus;
};

struct BuiltScreens {
    UIController* ui = nullptr;
    MachineColumn* column = nullptr; // every screen is laid out in it
    UpgradeController* upgrades = nullptr;
    DailyBonus* dailyBonus = nullptr;
    NotificationController* notifications = nullptr;
    PlayedDaysCounter* playedDays = nullptr;
};

// `canvasRoot` is the object of the screen-space canvas (with its raycaster); every screen goes
// into the machine's column under it, the launch cover over the whole canvas, last, so that it
// covers them all.
// Runs once, while the scene is built: made small rather than fast.
[[gnu::cold]] BuiltScreens BuildScreens(Engine::Scene& scene, Engine::Transform* canvasRoot,
                                        const ScreensConfig& config);

} // namespace Plushko
