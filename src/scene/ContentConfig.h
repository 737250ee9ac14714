#pragma once
// The designer-editable content of the game: toy kinds, the shaft, daily bonus days, the tuning
// values and addresses the authored scene carries. Loaded from assets/content/ at start-up.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "sdk/ads/AdNetworkSettings.h"

namespace Plushko {

// Body plans the toy painter knows; each kind of toy uses its own.
enum class ToyShape { bear, bunny, cat, duck, frog, penguin, pig, fox, owl, octopus, dino, whale };

struct ToyLook {
    ToyShape shape = ToyShape::bear;
    Engine::Color body;
    Engine::Color accent;
};

struct ToyKindConfig {
    int id = 0;
    std::string name;
    int price = 0;
    int minDepth = 0; // inclusive
    int maxDepth = 0; // exclusive
    ToyLook look;
};

enum class DailyBonusKind { money, depth, toys, offline };

struct DailyBonusDayConfig {
    int day = 0;
    DailyBonusKind type = DailyBonusKind::money;
    int amount = 0; // money for `money`, upgrade levels otherwise
};

struct ShaftColorStop {
    float depth = 0;
    Engine::Color color;
};

struct ShaftConfig {
    int blockCount = 0;
    int blockEnableStep = 0;
    int spawnPointsPerBlock = 0;
    std::vector<ShaftColorStop> colorStops; // ascending depth
};

// The ad network's keys and behaviour; the keys are settings of the deployment, never logged.
struct AdsContent {
    std::string iosAppKey;
    std::string androidAppKey;
    bool bannerDisabled = false;
    Sdk::AdNetworkSettings network;
};

struct RemoteConfigContent {
    std::string url;             // the remote values' document
    std::string promoConfigHost; // the promotion file's default is this host + "/config.json"
};

// The analytics and game-services providers' authored settings ("analytics", "gameServices").
struct ServicesContentConfig {
    std::string attributionApiKey; // may be empty
    bool authenticateOnStart = false;
    std::string leaderboardIdAndroid;
    std::string leaderboardIdIos;
    bool showLeaderboardUI = false;
    bool enableCloudSave = false;
    // The boards the platform stand-in lists, with their titles.
    std::vector<std::pair<std::string, std::string>> leaderboards;
};

struct ContentConfig {
    std::string sourceFile;
    ShaftConfig shaft;
    std::vector<ToyKindConfig> toys;
    std::vector<DailyBonusDayConfig> dailyBonus;

    float freeUpgradeChance = 0;       // percent
    float finishTripleShowChance = 0;  // percent
    float offlineTripleShowChance = 0; // percent
    float reviveTimerDuration = 0;     // seconds
    float rateShowDelay = 0;           // seconds

    std::string internetProbeUrl;
    std::string instagramUrl;
    std::string facebookUrl;
    std::string storePackageId; // the store page is "market://details?id=" followed by it
    ServicesContentConfig services;

    AdsContent ads;
    RemoteConfigContent remoteConfig;

    const ToyKindConfig* FindToy(int id) const;
    // The shaft colour at a depth, interpolated between the stops.
    Engine::Color ShaftColorAt(float depth) const;
};

// The deepest block a dive can target: the depth upgrade's value at its top level.
inline constexpr int DeepestDiveDepth = 1000;

} // namespace Plushko
