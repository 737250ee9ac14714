#pragma once
// The three upgrade lines: levels, their buttons, purchases, free levels for a video, and the
// offline earnings that accrue between two bookkeepings.
#include <string>
#include <vector>

#include "economy/GameParts.h"
#include "economy/GameServices.h"
#include "economy/Upgrade.h"
#include "economy/UpgradeButton.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Plushko {

class BindingLong;

class UpgradeController : public Engine::Component {
public:
    static constexpr const char* LastSessionTimeKey = "last_session_time";
    static constexpr const char* OfflineAmountKey = "offline_amount";
    static constexpr const char* ButtonUpgradeSound = "button_upgrade";
    static constexpr const char* MaxPriceText = "MAX";
    static constexpr const char* ReachedUpgradeEvent = "reached_upgrade";
    static constexpr int LevelCount = 100;
    static constexpr int64_t BasePrice = 85;
    static constexpr float PriceFactor = 1.177f;
    static constexpr int DefaultLevel = 1;
    // Offline amounts up to this stay accrued; above it they are offered, capped.
    static constexpr int64_t OfflineOfferThreshold = 100;
    static constexpr int64_t OfflineOfferMax = 3000;
    // Far beyond any offer; a stored amount above it is damage, not earnings.
    static constexpr int64_t MaxOfflineAmount = 1'000'000'000'000;

    // Set by the scene builder: depth, toy count, offline, in this order.
    std::vector<UpgradeButton> _upgradesButtons;
    float _freeUpgradeChance = 50;

    void Wire(const GameParts& parts);
    void Init();

    Upgrade& DepthUpgrade() { return _depthUpgrade; }
    void SetDepthUpgrade(const Upgrade& upgrade) { _depthUpgrade = upgrade; }
    Upgrade& ToyCountUpgrade() { return _toyCountUpgrade; }
    void SetToyCountUpgrade(const Upgrade& upgrade) { _toyCountUpgrade = upgrade; }
    Upgrade& OfflineEarningUpgrade() { return _offlineEarningUpgrade; }
    void SetOfflineEarningUpgrade(const Upgrade& upgrade) { _offlineEarningUpgrade = upgrade; }
    float OfflineEarningsPerSecond() const { return _offlineEarningsPerSecond; }
    void SetOfflineEarningsPerSecond(float value) { _offlineEarningsPerSecond = value; }
    bool IsInitialized() const { return _isInitialized; }

    void IncreaseUpgrade(UpgradeType type);
    void UpdateView(int64_t value);
    void UpdateStorage();
    void InvalidateOfflineEarnings();
    // The free-upgrade offer, drawn again at every idle.
    void InitializeUpgradeButtons();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void InitUpgrades();
    void UpdateCoinsPerSec();
    Upgrade* GetUpgradeByType(UpgradeType type);
    void OnRewardReceived(const std::string& placement);
    void SendMilestones(UpgradeType type, int32_t value);
    UpgradeButton* ButtonFor(UpgradeType type);

    SessionEvents* _session = nullptr;
    GameScreens* _screens = nullptr;
    float _offlineEarningsPerSecond = 0;
    bool _isInitialized = false;
    Upgrade _toyCountUpgrade{LevelCount, 1, BasePrice, PriceFactor, UpgradeType::toys};
    Upgrade _depthUpgrade{LevelCount, 10, BasePrice, PriceFactor, UpgradeType::depth};
    Upgrade _offlineEarningUpgrade{LevelCount, 2, BasePrice, PriceFactor, UpgradeType::offline};
    int32_t _levelCount = LevelCount;

    std::weak_ptr<BindingLong> _money;
    Engine::EventToken _moneyToken = 0;
    Engine::EventToken _idleToken = 0;
    GameServices::Subscription _reward;
};

} // namespace Plushko
