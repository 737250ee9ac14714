#pragma once
// A developer screen that exercises every provider through the locator, as the game calls them:
// ads, analytics, remote config, game services, cloud sync and the promo view. Not part of the
// player's flow (`--scene services`).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class Button;
class Image;
class InputField;
class Sprite;
class Toggle;
} // namespace Engine

namespace VelvetineCore {
class CrossPromo;
} // namespace VelvetineCore

namespace Plushko {

class IntegrationTest : public Engine::Component {
public:
    static constexpr const char* TestEventName = "Lucky Test Event, weee!";
    static constexpr const char* RewardLogPrefix = "GET RW ";
    static constexpr const char* NullValueText = "NULL";
    static constexpr const char* SavedGamesTitle = "Saved Games";
    static constexpr int SavedGamesMaxEntries = 20;
    static constexpr const char* ToggleKeyPrefix = "Toggle_";

    // Authored fields.
    Engine::Button* RV = nullptr;        // rewarded video without placement
    Engine::Button* RV2 = nullptr;       // availability indicator
    Engine::Button* InterShow = nullptr; // interstitial
    Engine::InputField* RemoteKey = nullptr;
    Engine::InputField* RemoteValue = nullptr;
    VelvetineCore::CrossPromo* crossPromo = nullptr;
    std::vector<Engine::Toggle*> Toggles;

    // The green and red looks of the two ad buttons (their sprites, the same size).
    std::shared_ptr<Engine::Sprite> availableLook;
    std::shared_ptr<Engine::Sprite> unavailableLook;
    Engine::Color valueColor = Engine::Color::Black();
    Engine::Color nullColor = Engine::Color::FromHex(0xe53935);

    void TestAdapters();
    void TestSendEvent();
    void ShowBanner();
    void HideBanner();
    void ShowInter();
    void ShowRV();
    void RemoteConfigGetValue();
    void ShowLeaderboard();
    void ShowCloudSaveGameUI();
    void ToggleClicked1(bool on);
    void ToggleClicked2(bool on);
    void ToggleClicked3(bool on);
    void ToggleClicked4(bool on);
    void RestoreFromCloud();
    void ShowPromo();
    void HidePromo();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void SetLook(Engine::Button* button, bool available);
    void MarkToggleKey(int index, bool on);

    Engine::EventToken _availabilityToken = 0;
    Engine::EventToken _rewardToken = 0;
    Engine::EventToken _indicatorToken = 0;
    bool _subscribed = false;
};

} // namespace Plushko
