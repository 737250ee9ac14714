/*
 * Logs leaderboard calls in place of a platform, ignoring the leaderboard id.
 */
#include "services/BaseGameServicesProvider.h"

#include "engine/core/Log.h"

namespace VelvetineCore {

void BaseGameServicesProvider::ShowLeaderboard(const std::optional<std::string>&) {
    Engine::Debug::Log(LeaderboardShowingText);
}

void BaseGameServicesProvider::ReportScore(int64_t score, const std::optional<std::string>&) {
    std::string text = ReportedScoreFormat;
    // The format must keep its "{0}", or replace would throw; a score of 1200 gives "Reported
    // Score = 1200".
    text.replace(text.find("{0}"), 3, std::to_string(score));
    Engine::Debug::Log(text);
}

} // namespace VelvetineCore
