#pragma once
// Sign-in, leaderboards and the saved-games slot of the game-services platform. The base has no
// platform: leaderboard calls only log, cloud save is off and the sync calls do nothing.
// Derived classes that override one overload of ShowLeaderboard add
// `using BaseGameServicesProvider::ShowLeaderboard;`.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Object.h"

namespace VelvetineCore {

class BaseGameServicesProvider : public Engine::Component {
public:
    static constexpr const char* LeaderboardShowingText = "<color=yellow>Leaderboard is showing</color>";
    static constexpr const char* ReportedScoreFormat =
        "<color=yellow>Leaderboards: Reported Score = {0}</color>";

    virtual void Init() {}
    virtual void ShowLeaderboard(const std::optional<std::string>& id);
    virtual void ShowLeaderboard() { ShowLeaderboard(std::nullopt); }
    virtual void ReportScore(int64_t score, const std::optional<std::string>& leaderboardID);
    virtual bool CloudSaveEnabled() const { return false; }
    virtual void SyncFromCloud() {}
    virtual void SyncToCloud(bool /*forceSynchronization*/) {}
};

} // namespace VelvetineCore
