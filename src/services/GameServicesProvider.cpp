/*
 * Signs in, opens leaderboards and merges the local key list with one cloud save. Both sync
 * directions run as a chain of callbacks, open then read, after which an upload commits the union
 * to the cloud and a download stores it locally. The callbacks hold a weak reference and look it
 * up when they run, because the component may be gone between two steps. The synced flag lives in
 * StorageModule and is set here after a successful commit, so a failed upload can be tried again
 * at the next trigger.
 */
#include "services/GameServicesProvider.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "sdk/gameservices/GamePlatform.h"
#include "services/DataHelper.h"
#include "services/GlobalConstants.h"
#include "services/InternetChecker.h"
#include "services/StorageModule.h"

namespace VelvetineCore {
namespace {
using Sdk::GameServices::Platform;
using Sdk::GameServices::SavedGameClient;
using Sdk::GameServices::SavedGameMetadata;
using Strings = std::vector<std::string>;

// The format must contain {0}: without it find returns npos and replace throws. Only the first one
// is filled in.
std::string Format(const char* format, const std::string& value) {
    std::string text = format;
    text.replace(text.find("{0}"), 3, value);
    return text;
}

// `first`'s names in order, then those of `second` not already there.
Strings Union(Strings first, const Strings& second) {
    // Names are compared with the growing result, so a repeat inside `second` is dropped too: {a,
    // b} with {b, c, c} gives {a, b, c}. Repeats already in `first` stay.
    for (const auto& name : second)
        if (std::find(first.begin(), first.end(), name) == first.end()) first.push_back(name);
    return first;
}
} // namespace

void GameServicesProvider::Init() {
    // The event is shared and can outlive this component, so a repeated Init must not add a second
    // handler, and the handler must not hold a plain pointer.
    if (!_subscribed) {
        Engine::Weak<GameServicesProvider> self(this);
        _internetToken = InternetChecker::InternetAvailabilityChanged().Subscribe([self](bool available) {
            if (GameServicesProvider* live = self.Get(); live && available) live->SyncToCloud(false);
        });
        _subscribed = true;
    }
    ConfigureAndroid();
    if (_settings.AuthenticateOnStart()) {
        Engine::Weak<GameServicesProvider> self(this);
        Authenticate([self](bool success) {
            if (GameServicesProvider* live = self.Get()) live->OnAuthenticateFinished(success);
        });
    }
}

void GameServicesProvider::ConfigureAndroid() {
    Sdk::GameServices::ClientConfiguration configuration;
    configuration.enableSavedGames = CloudSaveEnabled();
    Platform::InitializeInstance(configuration);
    Platform::SetNetworkReachable([] { return InternetChecker::InternetAvailable(); });
    Platform::Activate();
}

void GameServicesProvider::Authenticate(std::function<void(bool)> callback) {
    // Without internet the request is dropped and the callback never comes.
    if (!InternetChecker::InternetAvailable()) return;
    Platform::Authenticate(std::move(callback));
}

// Serves only the sign-in started by Init; one started by ShowLeaderboard or ReportScore goes back
// to that request and starts no sync.
void GameServicesProvider::OnAuthenticateFinished(bool success) {
    if (success)
        SyncToCloud(false);
    else
        Engine::Debug::LogError(AuthenticationFailText);
}

void GameServicesProvider::OnApplicationPause(bool paused) {
    if (!paused) SyncToCloud(false);
}

void GameServicesProvider::OnDestroy() {
    if (_subscribed) InternetChecker::InternetAvailabilityChanged().Unsubscribe(_internetToken);
    // Clearing the flag keeps a second call from unsubscribing with a used token and lets a later
    // Init subscribe again.
    _subscribed = false;
}

// An explicit id opens that board whatever the settings say. Without one, the setting picks
// between the list of boards and the default board. When signed out, the call signs in and then
// repeats itself.
void GameServicesProvider::ShowLeaderboard(const std::optional<std::string>& id) {
    if (Platform::IsAuthenticated()) {
        if (_settings.ShowLeaderboardUI() && !id)
            Platform::ShowLeaderboardsUI();
        else
            Platform::ShowLeaderboardUI(id.value_or(_settings.DefaultLeaderboardsId()));
        return;
    }
    Engine::Weak<GameServicesProvider> self(this);
    Authenticate([self, id](bool success) {
        if (GameServicesProvider* live = self.Get(); live && success) live->ShowLeaderboard(id);
    });
}

void GameServicesProvider::ReportScore(int64_t score, const std::optional<std::string>& leaderboardID) {
    if (Platform::IsAuthenticated()) {
        Platform::ReportScore(score, leaderboardID.value_or(_settings.DefaultLeaderboardsId()), nullptr);
        return;
    }
    Engine::Weak<GameServicesProvider> self(this);
    // The score waits only in this callback, captured by value, so it is lost when sign-in fails
    // or is never started.
    Authenticate([self, score, leaderboardID](bool success) {
        if (GameServicesProvider* live = self.Get(); live && success) live->ReportScore(score, leaderboardID);
    });
}

void GameServicesProvider::OpenCloudSave(
    std::function<void(const std::string&, const SavedGameMetadata&)> callback) {
    // An exception from opening the slot is only logged, so a sync started by an event or a resume
    // does not throw it into its caller.
    try {
        SavedGameClient::OpenWithAutomaticConflictResolution(
            GlobalConstants::CloudSaveFileName, Sdk::GameServices::DataSource::ReadCacheOrNetwork,
            Sdk::GameServices::ConflictResolutionStrategy::UseMostRecentlySaved, std::move(callback));
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string(SavedGameClient::OpenOperationName) + OpenThrewText + e.what());
    }
}

// Forcing skips only the synced flag; cloud saving must still be on and the player signed in. The
// slot is read before it is written, because the commit replaces its content and would otherwise
// lose names that exist only there.
void GameServicesProvider::SyncToCloud(bool forceSynchronization) {
    if (!CloudSaveEnabled() || !Platform::IsAuthenticated()) return;
    if (StorageModule::SyncedToCloud() && !forceSynchronization) return;
    Engine::Weak<GameServicesProvider> self(this);
    OpenCloudSave([self](const std::string& error, const SavedGameMetadata& game) {
        if (!error.empty()) {
            Engine::Debug::LogError(OpenFailedText + error);
            return;
        }
        SavedGameClient::ReadBinaryData(
            game, [self, game](const std::string& error, const std::vector<uint8_t>& data) {
                if (!error.empty()) {
                    Engine::Debug::LogError(ReadFailedText + error);
                    return;
                }
                if (GameServicesProvider* live = self.Get()) live->WriteMerged(game, data);
            });
    });
}

void GameServicesProvider::WriteMerged(const SavedGameMetadata& game, const std::vector<uint8_t>& data) {
    std::optional<Strings> local = StorageModule::GetSynchronizableHashSet();
    if (!local || local->empty()) return;
    Strings merged = *local;
    // An empty slot is no error here: the local names go up alone. If decoding throws, `merged` is
    // still the local list, and that is committed. Otherwise cloud names come first: cloud {a, b}
    // and local {b, c} give {a, b, c}.
    if (!data.empty()) {
        try {
            merged = Union(DataHelper::ByteArrayToObject<Strings>(data), merged);
        } catch (const std::exception& e) {
            Engine::Debug::LogError(Format(SyncToCloudExceptionFormat, e.what()));
        }
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = DataHelper::ObjectToByteArray(merged);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(Format(SyncToCloudExceptionFormat, e.what()));
        return;
    }
    ++_count.cloudWrites;
    Engine::Weak<GameServicesProvider> self(this);
    SavedGameClient::CommitUpdate(game, bytes, [self](const std::string& error, const SavedGameMetadata&) {
        if (!error.empty()) {
            if (GameServicesProvider* live = self.Get()) ++live->_count.cloudWriteFailures;
            Engine::Debug::LogError(WriteFailedText + error);
            return;
        }
        // This needs no live provider, since the flag is reached through a static call.
        StorageModule::SetSyncedToCloud(true);
        Engine::Debug::Log(WriteSucceededText);
    });
}

void GameServicesProvider::SyncFromCloud() {
    if (!CloudSaveEnabled() || !Platform::IsAuthenticated()) return;
    Engine::Weak<GameServicesProvider> self(this);
    OpenCloudSave([self](const std::string& error, const SavedGameMetadata& game) {
        if (!error.empty()) {
            Engine::Debug::LogError(OpenFailedText + error);
            return;
        }
        SavedGameClient::ReadBinaryData(game,
                                        [self](const std::string& error, const std::vector<uint8_t>& data) {
                                            GameServicesProvider* live = self.Get();
                                            if (live) ++live->_count.cloudReads;
                                            if (!error.empty()) {
                                                if (live) ++live->_count.cloudReadFailures;
                                                Engine::Debug::LogError(ReadFailedText + error);
                                                return;
                                            }
                                            // Unlike in an upload, empty data counts as a failure
                                            // here, as there is nothing to take over.
                                            if (data.empty()) {
                                                if (live) ++live->_count.cloudReadFailures;
                                                Engine::Debug::LogError(SyncFromCloudEmptyText);
                                                return;
                                            }
                                            if (live) live->AcceptCloudData(data);
                                        });
    });
}

void GameServicesProvider::AcceptCloudData(const std::vector<uint8_t>& data) {
    try {
        // Decoding comes first, so bad data throws before the stored set is touched. Local names
        // lead and new cloud ones follow: local {b, c} and cloud {a, b} give {b, c, a}.
        Strings cloud = DataHelper::ByteArrayToObject<Strings>(data);
        StorageModule::SetSynchronizableHashSet(
            Union(StorageModule::GetSynchronizableHashSet().value_or(Strings{}), cloud));
    } catch (const std::exception& e) {
        ++_count.cloudReadFailures;
        Engine::Debug::LogError(Format(SyncFromCloudExceptionFormat, e.what()));
    }
}

} // namespace VelvetineCore
