#pragma once
// Authored settings of the game-services provider.
#include <string>

namespace VelvetineCore {

class GameServicesSettings {
public:
    // The default board on a platform that is neither of the two phones.
    static constexpr const char* EditorLeaderboardId = "Editor";

    bool AuthenticateOnStart() const { return _authenticateOnStart; }
    bool ShowLeaderboardUI() const { return _showLeaderboardUI; }
    bool CloudSaveEnabled() const { return _enableCloudSave; }
    // This build runs on a desktop, so the default board is the editor's.
    std::string DefaultLeaderboardsId() const { return EditorLeaderboardId; }
    const std::string& LeaderboardIdAndroid() const { return _leaderboardIDAndroid; }
    const std::string& LeaderboardIdIos() const { return _leaderboardIDIOS; }

    void SetAuthenticateOnStart(bool value) { _authenticateOnStart = value; }
    void SetLeaderboardIdAndroid(std::string id) { _leaderboardIDAndroid = std::move(id); }
    void SetLeaderboardIdIos(std::string id) { _leaderboardIDIOS = std::move(id); }
    void SetShowLeaderboardUI(bool value) { _showLeaderboardUI = value; }
    void SetCloudSaveEnabled(bool value) { _enableCloudSave = value; }

private:
    bool _authenticateOnStart = false;
    std::string _leaderboardIDAndroid;
    std::string _leaderboardIDIOS;
    bool _showLeaderboardUI = false;
    bool _enableCloudSave = false;
};

} // namespace VelvetineCore
