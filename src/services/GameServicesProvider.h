/*
 * Declares a provider whose public requests return no result: outcomes show up in the log, the
 * counters and the storage module. Init has to run before the other requests, because it sets up
 * the platform and subscribes to internet changes. Upload and download share the step that opens
 * the slot, then part ways: WriteMerged finishes an upload and AcceptCloudData finishes a
 * download.
 */
#pragma once
// Sign-in, leaderboards and the cloud slot of the synchronizable key set, on the game-services
// platform. Sign-in is only tried while the internet is available; a cloud write is tried at
// sign-in, on internet regain, on resume and when a key is marked, and only while signed in.
#include <functional>

#include "engine/core/Event.h"
#include "sdk/gameservices/SavedGames.h"
#include "services/BaseGameServicesProvider.h"
#include "services/GameServicesSettings.h"

namespace VelvetineCore {

class GameServicesProvider : public BaseGameServicesProvider {
public:
    using BaseGameServicesProvider::ShowLeaderboard;
    static constexpr const char* AuthenticationFailText = "Authentication fail";
    static constexpr const char* OpenFailedText = "Open Cloud Save failed with error: ";
    static constexpr const char* ReadFailedText = "Reading Cloud Save file failed with error: ";
    static constexpr const char* WriteFailedText = "Writing saved game data failed with error: ";
    static constexpr const char* WriteSucceededText = "Saved game data has been written successfully!";
    static constexpr const char* SyncToCloudExceptionFormat =
        "SyncToCloud_AcceptData thrown an Exception: {0}";
    static constexpr const char* SyncFromCloudEmptyText =
        "SyncFromCloud_AcceptData: SavedGame data was null or empty";
    static constexpr const char* SyncFromCloudExceptionFormat =
        "SyncFromCloud_AcceptData thrown an Exception: {0}";
    // Starts with a space because it is joined between the operation's name and the exception's
    // text.
    static constexpr const char* OpenThrewText = " throw an Exception: ";

    void Init() override;
    void ShowLeaderboard(const std::optional<std::string>& id) override;
    void ReportScore(int64_t score, const std::optional<std::string>& leaderboardID) override;
    bool CloudSaveEnabled() const override { return _settings.CloudSaveEnabled(); }
    void SyncFromCloud() override;
    void SyncToCloud(bool forceSynchronization) override;

    const GameServicesSettings& Settings() const { return _settings; }
    // Call this before Init, which hands the cloud-save setting to the platform and reads the
    // sign-in setting; a later change reaches neither until Init runs again.
    void SetSettings(GameServicesSettings settings) { _settings = std::move(settings); }

    // Writes are counted when attempted and reads when they come back, so each failure count is
    // part of its total. The read made during an upload is not counted.
    struct Counters {
        int cloudWrites = 0, cloudWriteFailures = 0;
        int cloudReads = 0, cloudReadFailures = 0;
    };
    const Counters& Count() const { return _count; }

    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    bool ReceivesUpdates() const override { return false; }

private:
    void ConfigureAndroid();
    void Authenticate(std::function<void(bool)> callback);
    void OnAuthenticateFinished(bool success);
    void OpenCloudSave(
        std::function<void(const std::string& error, const Sdk::GameServices::SavedGameMetadata&)> callback);
    void WriteMerged(const Sdk::GameServices::SavedGameMetadata& game, const std::vector<uint8_t>& data);
    void AcceptCloudData(const std::vector<uint8_t>& data);

    GameServicesSettings _settings;
    Counters _count;
    // Meaningful only while _subscribed is true.
    Engine::EventToken _internetToken{};
    bool _subscribed = false;
};

} // namespace VelvetineCore
