#pragma once
// The game-services platform's own screens, drawn with the engine's UI on a canvas of their own
// above everything the game draws: the list of all leaderboards, one board's top scores with the
// player's own, and the saved-games selection view. One view at a time; a new one replaces it.
// Object paths: "GameServicesUI/Panel/Header/Close", ".../Panel/Rows/Row<i>" (tappable rows),
// ".../Panel/Header/Back" (a board opened from the list), ".../Rows/Row<i>/Delete".
#include <functional>
#include <string>
#include <vector>

#include "sdk/gameservices/GamePlatform.h"
#include "sdk/gameservices/SavedGames.h"

namespace Engine {
class GameObject;
}

namespace Sdk::GameServices::PlatformViews {

inline constexpr const char* RootName = "GameServicesUI";
inline constexpr int TopScoresShown = 10;

void ShowLeaderboardList(const std::vector<LeaderboardInfo>& boards);
void ShowLeaderboard(const LeaderboardInfo& board, bool fromList = false);
void ShowSavedGames(const std::string& title, int maxEntries, bool allowCreate, bool allowDelete,
                    std::function<void(SelectUIStatus, const SavedGameMetadata&)> callback);
void Close();
// "leaderboards", "leaderboard", "saved_games", or empty when none is open.
std::string Showing();
Engine::GameObject* Root();

} // namespace Sdk::GameServices::PlatformViews
