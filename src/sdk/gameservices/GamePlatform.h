#pragma once
// Stand-in for the game-services platform: one local player who signs in (only while the network
// is reachable), leaderboards kept in "leaderboards.json" in the data folder with the platform's
// own screens, and saved games (SavedGames.h) in a cloud folder. Answers come on a later frame on
// the main thread, as a device's would.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Sdk::GameServices {

struct ClientConfiguration {
    bool enableSavedGames = false;
};

struct LeaderboardInfo {
    std::string id;
    std::string title;
};

struct ScoreEntry {
    std::string playerId;
    std::string playerName;
    int64_t score = 0;
    std::string time; // ISO-8601 UTC of the report
    int rank = 0;     // 1 for the best
};

class Platform {
public:
    static constexpr const char* LeaderboardsFileName = "leaderboards.json";
    static constexpr const char* DefaultCloudFolderName = "cloud";
    static constexpr const char* LocalPlayerId = "local-player";
    static constexpr const char* LocalPlayerName = "Player";
    // A board file beyond this is refused as damaged rather than read.
    static constexpr size_t MaxLeaderboardFileBytes = 4 * 1024 * 1024;
    static constexpr size_t MaxEntriesPerBoard = 1000;

    static void InitializeInstance(const ClientConfiguration& configuration);
    // Makes it the active social platform.
    static void Activate();
    static bool IsActive();
    static bool SavedGamesEnabled();

    // Whether sign-in can reach the platform; the provider wires the game's internet check here.
    static void SetNetworkReachable(std::function<bool()> reachable);
    // The saved games live here; by default "cloud" in the data folder (--cloud-dir).
    static void SetCloudFolder(std::string folder);
    static std::string CloudFolder();

    // The local user. The callback comes on a later frame with success or failure.
    static void Authenticate(std::function<void(bool success)> callback);
    static bool IsAuthenticated();
    static void SignOut();
    // Sign-in fails while set (tests, the service screen).
    static void SetSignInFailure(bool fail);

    // Boards the platform knows by title, besides any found in the file.
    static void RegisterLeaderboard(std::string id, std::string title);
    static std::vector<LeaderboardInfo> Leaderboards();
    // Keeps each player's best; the callback (may be empty) gets whether it was recorded.
    static void ReportScore(int64_t score, const std::string& leaderboardId,
                            std::function<void(bool success)> callback);
    static std::vector<ScoreEntry> TopScores(const std::string& leaderboardId, size_t count);
    static std::optional<ScoreEntry> PlayerScore(const std::string& leaderboardId);

    // The platform's own screens, drawn above the game in the current scene.
    static void ShowLeaderboardsUI();
    static void ShowLeaderboardUI(const std::string& leaderboardId);

    struct Counters {
        int signInsRequested = 0;
        int signInsSucceeded = 0;
        int scoresReported = 0;
        int leaderboardViewsShown = 0;
    };
    static const Counters& Count();
};

} // namespace Sdk::GameServices
