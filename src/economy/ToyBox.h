#pragma once
// One entry of the toy collection: closed until its first toy is collected, then new with a coin
// that pays twice its price once, then opened for good. What the entry looks like is its view's
// business (the collection screen's card).
#include <cstdint>
#include <string>

#include "economy/GameParts.h"
#include "engine/core/Object.h"

namespace Plushko {

class ToyBox;

enum class ToyBoxStatus : int32_t { closed = 0, newOne = 1, opened = 2 };

// The look of one entry; the collection screen implements it.
class ToyBoxView {
public:
    // After the status was read: the entry's texts, coin and icon.
    virtual void ShowStatus(const ToyBox& box) = 0;
    // After a reward was paid (`reward` money) and stored.
    virtual void ShowReward(const ToyBox& box, int64_t reward) = 0;

protected:
    ~ToyBoxView() = default;
};

class ToyBox : public Engine::Component {
public:
    static constexpr const char* ToyStatusPrefix = "toy_status";
    static constexpr const char* ToyCountPrefix = "toy_count";
    static constexpr const char* CoinCollectedKey = "coin_collected";
    static constexpr const char* UniqueCollectedPrefix = "unique_collected_";
    static constexpr const char* BonusForToySound = "bonus_for_toy";
    static constexpr const char* CollectMoneySound = "collect_money";

    static std::string StatusKey(int id) { return ToyStatusPrefix + std::to_string(id); }
    static std::string CountKey(int id) { return ToyCountPrefix + std::to_string(id); }
    // Reward counts that are reported to analytics.
    static bool IsRewardMilestone(int count);

    int Id() const { return _id; }
    void SetId(int id) { _id = id; }
    int Price() const { return _price; }
    void SetPrice(int price) { _price = price; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    void SetView(ToyBoxView* view) { _view = view; }
    ToyBoxStatus Status() const { return _toyBoxStatus; }
    // Toys of this entry collected so far.
    int CollectedCount() const;
    // The collection tutorial is running: new entries are lifted above its dim background.
    bool TutorialRunning() const;

    void Wire(const GameParts& parts);

    // The tap on a new entry's coin; only a new entry pays, and only once.
    void TakeReward();

    void OnEnable() override;
    bool ReceivesUpdates() const override { return false; }

private:
    void ChangeTutorialCount(int amount);

    int _id = 0;
    int _price = 0;
    std::string _name;
    ToyBoxView* _view = nullptr;
    SessionEvents* _session = nullptr;
    GameScreens* _screens = nullptr;
    ToyBoxStatus _toyBoxStatus = ToyBoxStatus::closed;
};

} // namespace Plushko
