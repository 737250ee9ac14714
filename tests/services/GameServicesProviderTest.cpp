/*
 * Tests the provider that joins sign-in, leaderboards and cloud saving, with a shared folder as
 * the cloud. Setting a synchronizable key starts a write, which opens the slot, reads it, merges
 * the local names in and commits; SyncFromCloud reads the slot and merges it into the local set.
 * Both merges keep the receiving side's order and append what it lacks. A write is skipped while
 * the device counts as synced, unless it is forced, and reading does not set that state. Answers
 * come in later frames, so the tests run Frames before checking what a cloud call did.
 */
#include <gtest/gtest.h>

#include <random>

#include "ServicesTestSupport.h"
#include "sdk/gameservices/GamePlatform.h"
#include "sdk/gameservices/PlatformViews.h"
#include "sdk/gameservices/SavedGames.h"
#include "services/DataHelper.h"
#include "services/GameServicesProvider.h"
#include "services/GlobalConstants.h"
#include "services/InternetChecker.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"
#include "support/LocalHttpServer.h"

namespace {
using namespace VelvetineCore;
using Sdk::GameServices::Platform;
using Sdk::GameServices::SavedGameClient;
using Strings = std::vector<std::string>;
namespace Views = Sdk::GameServices::PlatformViews;

class GameServicesProviderTest : public ServicesTest::Fixture {
protected:
    PlushkoTest::LocalHttpServer server;
    // Replaced on each Start, so a pointer copied before SwitchDevice must not be used after it.
    GameServicesProvider* games = nullptr;
    // Stays the same when SwitchDevice changes the data folder, which is what lets two devices
    // meet in one cloud.
    std::filesystem::path cloud;
    GameServicesSettings settings;

    void SetUp() override {
        Fixture::SetUp();
        Engine::Application::SetHeadless(true);
        cloud = dir / "shared-cloud";
        // The settings have to be complete before Start, which hands them to the provider. A later
        // change is passed on with another SetSettings call.
        settings.SetAuthenticateOnStart(true);
        settings.SetCloudSaveEnabled(true);
        settings.SetShowLeaderboardUI(true);
        Start();
    }
    // One device: its own data folder, the shared cloud, the locator starting storage and games.
    void Start() {
        // Set before the services are created below, and again after each restart, so that every
        // start uses the same slots.
        Platform::SetCloudFolder(cloud.string());
        auto* object = GetScene().CreateGameObject("Services");
        games = object->AddComponent<GameServicesProvider>();
        games->SetSettings(settings);
        auto* analytics = object->AddComponent<BaseAnalyticsProvider>();
        auto* ads = object->AddComponent<BaseAdsProvider>();
        auto* remote = object->AddComponent<BaseRemoteConfigProvider>();
        GetScene()
            .CreateGameObject("ServiceProvider")
            ->AddComponent<ServiceProvider>(analytics, ads, remote, games);
    }
    void SwitchDevice(const std::filesystem::path& data) {
        // The restart comes first, then the new data path, then Start, so that storage begins on
        // the new folder.
        Restart();
        std::filesystem::create_directories(data);
        Engine::Application::SetPersistentDataPath(data.string());
        Start();
    }
    // Five frames have to cover a whole cloud write, which is an open, a read and a commit one
    // after the other.
    void Frames(int n = 5) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(0.05f);
    }
    void SignIn() {
        ASSERT_TRUE(ServicesTest::ComeOnline(*runtime, server.Url()));
        // Coming online does not sign the player in, so a score is reported, which signs in first.
        // It goes to a board of its own and leaves the default one untouched.
        if (!Platform::IsAuthenticated()) {
            games->ReportScore(0, std::string("warm-up"));
            Frames();
        }
        ASSERT_TRUE(Platform::IsAuthenticated());
    }
    // Replaces the slot's bytes without going through the provider, so the device's synced state
    // does not change. A failed ASSERT in the callback leaves only the callback, and then nothing
    // is committed.
    void WriteCloud(const std::vector<uint8_t>& bytes) {
        SavedGameClient::OpenWithAutomaticConflictResolution(
            GlobalConstants::CloudSaveFileName, Sdk::GameServices::DataSource::ReadCacheOrNetwork,
            Sdk::GameServices::ConflictResolutionStrategy::UseMostRecentlySaved,
            [bytes](const std::string& error, const Sdk::GameServices::SavedGameMetadata& game) {
                ASSERT_EQ(error, "");
                SavedGameClient::CommitUpdate(game, bytes, nullptr);
            });
        Frames();
    }
    std::optional<Strings> ReadCloud() {
        // Stays without a value when the slot has no data, which compares unequal to any list of
        // names. The nested callbacks write here by reference, so the frames must run before the
        // return.
        std::optional<Strings> out;
        SavedGameClient::OpenWithAutomaticConflictResolution(
            GlobalConstants::CloudSaveFileName, Sdk::GameServices::DataSource::ReadCacheOrNetwork,
            Sdk::GameServices::ConflictResolutionStrategy::UseMostRecentlySaved,
            [&out](const std::string&, const Sdk::GameServices::SavedGameMetadata& game) {
                SavedGameClient::ReadBinaryData(game,
                                                [&out](const std::string&, const std::vector<uint8_t>& data) {
                                                    if (!data.empty())
                                                        out = DataHelper::ByteArrayToObject<Strings>(data);
                                                });
            });
        Frames();
        return out;
    }
    bool Logged(const std::string& text) {
        for (const auto& e : log->Entries())
            if (e.text == text) return true;
        return false;
    }
    bool LoggedStart(const std::string& prefix) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        for (const auto& e : log->Entries())
            if (e.text.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

TEST_F(GameServicesProviderTest, OfflineTheStartSignInAndLeaderboardsAreDroppedSilently) {
    Frames();
    EXPECT_FALSE(Platform::IsAuthenticated()) << "the start-up sign-in finds no internet yet";
    // Taken after the start-up frames, so that only entries caused by the two calls below would
    // show.
    const size_t before = log->Entries().size();
    games->ShowLeaderboard();
    games->ReportScore(1200, std::nullopt);
    Frames();
    EXPECT_EQ(log->Entries().size(), before) << "nothing is logged";
    EXPECT_EQ(Views::Showing(), "");
    // Stopping at the missing internet means that the platform is not even asked to sign in.
    EXPECT_EQ(Platform::Count().signInsRequested, 0);
    EXPECT_TRUE(Platform::TopScores("Editor", 10).empty());
}

TEST_F(GameServicesProviderTest, OnlineTheLeaderboardCallsSignInFirstAndUseTheDefaultBoard) {
    ASSERT_TRUE(ServicesTest::ComeOnline(*runtime, server.Url()));
    EXPECT_FALSE(Platform::IsAuthenticated());
    games->ReportScore(1200, std::nullopt);
    Frames();
    ASSERT_TRUE(Platform::IsAuthenticated());
    auto top = Platform::TopScores("Editor", 10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].score, 1200);
    games->ReportScore(900, std::nullopt);
    EXPECT_EQ(Platform::TopScores("Editor", 10)[0].score, 1200) << "a player's best stays";

    games->ShowLeaderboard();
    EXPECT_EQ(Views::Showing(), "leaderboards");
    games->ShowLeaderboard(std::string("toys"));
    EXPECT_EQ(Views::Showing(), "leaderboard");
    // With the setting off, a call without a board would have to switch to the list of boards to
    // have any effect. The single board still showing proves that the call was dropped.
    settings.SetShowLeaderboardUI(false);
    games->SetSettings(settings);
    games->ShowLeaderboard();
    EXPECT_EQ(Views::Showing(), "leaderboard");
}

// The start-up sign-in, when it does find the internet: a failure is logged, a success writes.
TEST_F(GameServicesProviderTest, TheStartSignInWritesOnSuccessAndLogsAFailure) {
    ASSERT_TRUE(ServicesTest::ComeOnline(*runtime, server.Url()));
    StorageModule::SetSynchronizableKey("a");
    Frames();
    EXPECT_FALSE(StorageModule::SyncedToCloud()) << "signed out: the write waits";
    Platform::SetSignInFailure(true);
    // The sign-in at start-up found no internet, so Init is called by hand to go through it again,
    // first with a failure and then without.
    games->Init();
    Frames();
    EXPECT_TRUE(Logged(GameServicesProvider::AuthenticationFailText));
    EXPECT_FALSE(Platform::IsAuthenticated());
    Platform::SetSignInFailure(false);
    games->Init();
    Frames();
    EXPECT_TRUE(Platform::IsAuthenticated());
    EXPECT_TRUE(StorageModule::SyncedToCloud());
    EXPECT_EQ(ReadCloud(), Strings{"a"});
}

TEST_F(GameServicesProviderTest, TheCloudMergesByUnionBetweenTwoDevices) {
    SignIn();
    // The cloud gets its names before any local key is set, so the first write already has
    // something to merge with.
    WriteCloud(DataHelper::ObjectToByteArray(Strings{"b", "c"}));
    StorageModule::SetSynchronizableKey("a");
    StorageModule::SetSynchronizableKey("b");
    Frames();
    // The cloud's [b, c] comes first, and the local [a, b] adds only a, since b is there already.
    EXPECT_EQ(ReadCloud(), (Strings{"b", "c", "a"}));
    EXPECT_EQ(*StorageModule::GetSynchronizableHashSet(), (Strings{"a", "b"}))
        << "a write leaves the local set";
    EXPECT_TRUE(StorageModule::SyncedToCloud());
    EXPECT_TRUE(Logged(GameServicesProvider::WriteSucceededText));

    // The second device of the same player reads the same cloud.
    SwitchDevice(dir / "second-device");
    SignIn();
    StorageModule::SetSynchronizableKey("z");
    Frames();
    // Setting z has already written it, making the cloud [b, c, a, z]. The read keeps the local z
    // in front and appends b, c and a.
    games->SyncFromCloud();
    Frames();
    EXPECT_EQ(*StorageModule::GetSynchronizableHashSet(), (Strings{"z", "b", "c", "a"}));

    // Back on the first: a read makes the local set [a, b, c].
    SwitchDevice(dir);
    SignIn();
    // This device still holds [a, b] from before the switch. Reading [b, c, a, z] appends c and z,
    // in the cloud's order.
    games->SyncFromCloud();
    Frames();
    EXPECT_EQ(*StorageModule::GetSynchronizableHashSet(), (Strings{"a", "b", "c", "z"}));
}

TEST_F(GameServicesProviderTest, NothingToWriteMeansNoSlotAndAnEmptySlotReadsAsAnError) {
    SignIn();
    // Forcing overrides the synced state, not the need to have something to write.
    games->SyncToCloud(true);
    Frames();
    EXPECT_FALSE(std::filesystem::exists(SavedGameClient::SlotPath(GlobalConstants::CloudSaveFileName)))
        << "no synchronizable key, no write";
    games->SyncFromCloud();
    Frames();
    EXPECT_TRUE(Logged(GameServicesProvider::SyncFromCloudEmptyText));
    EXPECT_FALSE(StorageModule::GetSynchronizableHashSet()) << "nothing changes";
}

TEST_F(GameServicesProviderTest, AWriteIsSkippedWhenSyncedUnlessForced) {
    SignIn();
    StorageModule::SetSynchronizableKey("a");
    Frames();
    ASSERT_EQ(ReadCloud(), Strings{"a"});
    // Changes the cloud behind the provider's back: the device still counts as synced although its
    // name a is gone from the slot.
    WriteCloud(DataHelper::ObjectToByteArray(Strings{"x"}));
    games->SyncToCloud(false);
    Frames();
    EXPECT_EQ(ReadCloud(), Strings{"x"}) << "synced already: nothing written";
    // The forced write merges instead of overwriting, so x stays in front and a is appended.
    games->SyncToCloud(true);
    Frames();
    EXPECT_EQ(ReadCloud(), (Strings{"x", "a"}));
}

TEST_F(GameServicesProviderTest, PlatformErrorsAreLoggedAndTheNextTriggerTriesAgain) {
    SignIn();
    struct Case {
        SavedGameClient::Operation operation;
        const char* prefix;
    };
    const Case cases[] = {{SavedGameClient::Operation::Open, GameServicesProvider::OpenFailedText},
                          {SavedGameClient::Operation::Read, GameServicesProvider::ReadFailedText},
                          {SavedGameClient::Operation::Write, GameServicesProvider::WriteFailedText}};
    int key = 0;
    // Each pass makes one step of the write fail and sets a new key to trigger it. The slot must
    // still be missing after all three, which shows that a failed read also stops the commit.
    for (const auto& c : cases) {
        SavedGameClient::SetFailure(c.operation, "injected failure");
        // Appended, not literal + string: GCC 12 misreads that in Release (-Wrestrict).
        StorageModule::SetSynchronizableKey(std::string("k").append(std::to_string(key++)));
        Frames();
        EXPECT_TRUE(Logged(std::string(c.prefix) + "injected failure")) << c.prefix;
        EXPECT_FALSE(StorageModule::SyncedToCloud()) << c.prefix;
        // The failure is lifted before the next pass; a failing open would otherwise keep the read
        // and the write from being reached.
        SavedGameClient::SetFailure(c.operation, std::nullopt);
    }
    EXPECT_FALSE(std::filesystem::exists(SavedGameClient::SlotPath(GlobalConstants::CloudSaveFileName)));
    // Resuming triggers the waiting write. It carries all three names, because the failed attempts
    // left them in the local set.
    runtime->NotifyPause(true);
    runtime->NotifyPause(false);
    Frames();
    EXPECT_TRUE(StorageModule::SyncedToCloud()) << "the resume wrote";
    EXPECT_EQ(ReadCloud(), (Strings{"k0", "k1", "k2"}));
}

TEST_F(GameServicesProviderTest, OnlyAWriteMarksTheDeviceSyncedAndTheInternetComingBackWritesAgain) {
    SignIn();
    WriteCloud(DataHelper::ObjectToByteArray(Strings{"x"}));
    // Installed before the key is set, because setting the key is what starts the write.
    SavedGameClient::SetFailure(SavedGameClient::Operation::Write, "no signal");
    StorageModule::SetSynchronizableKey("a");
    Frames();
    ASSERT_FALSE(StorageModule::SyncedToCloud());
    // A read merges the cloud's names in; the local name still waits for its write.
    games->SyncFromCloud();
    Frames();
    EXPECT_EQ(*StorageModule::GetSynchronizableHashSet(), (Strings{"a", "x"}));
    // If the read marked the device synced, the write triggered below would be skipped, and a
    // would stay missing from the cloud, which holds only x.
    EXPECT_FALSE(StorageModule::SyncedToCloud());
    SavedGameClient::SetFailure(SavedGameClient::Operation::Write, std::nullopt);
    // The event is raised by hand; the connection itself was not lost.
    InternetChecker::InternetAvailabilityChanged().Invoke(true);
    Frames();
    EXPECT_TRUE(StorageModule::SyncedToCloud());
    EXPECT_EQ(ReadCloud(), (Strings{"x", "a"}));
}

TEST_F(GameServicesProviderTest, HostileSlotBytesFailCleanly) {
    SignIn();
    StorageModule::SetSynchronizableHashSet({"a"});
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> hostile;
    for (int n : {1, 9, 64, 4096}) {
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        for (auto& b : bytes)
            b = static_cast<uint8_t>(random());
        hostile.push_back(bytes);
    }
    auto good = DataHelper::ObjectToByteArray(Strings{"x", "y"});
    hostile.push_back({good.begin(), good.end() - 1}); // truncated
    auto huge = good;
    // Four bytes of 0xff make 4294967295, a count that the few bytes after it cannot back up.
    // Decoding has to fail on it just as on the random data.
    huge[5] = huge[6] = huge[7] = huge[8] = 0xff; // claims four billion names
    hostile.push_back(huge);
    for (const auto& bytes : hostile) {
        // Cleared in each pass, so that a message from an earlier input cannot satisfy the checks.
        log->Clear();
        WriteCloud(bytes);
        // The read is tried before the write, because the write replaces the unreadable bytes with
        // a valid list.
        games->SyncFromCloud();
        Frames();
        EXPECT_TRUE(LoggedStart("SyncFromCloud_AcceptData thrown an Exception: ")) << bytes.size();
        EXPECT_EQ(*StorageModule::GetSynchronizableHashSet(), Strings{"a"});
        // Forced, since the successful write of the previous pass leaves the device marked as
        // synced.
        games->SyncToCloud(true);
        Frames();
        EXPECT_TRUE(LoggedStart("SyncToCloud_AcceptData thrown an Exception: ")) << bytes.size();
        EXPECT_EQ(ReadCloud(), Strings{"a"}) << "the local set replaces what could not be read";
    }
}

TEST_F(GameServicesProviderTest, ADamagedSlotFileIsKeptAsideAndReadsAsEmpty) {
    SignIn();
    const auto path = SavedGameClient::SlotPath(GlobalConstants::CloudSaveFileName);
    // Nothing has been saved to a slot yet, so the folder may not exist, and the stream below
    // would not create it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The text breaks off inside a string, so it is not valid JSON. The temporary stream closes at
    // the end of the statement, before the provider reads the file.
    std::ofstream(path) << "{\"format\":1,\"version\":2,\"data\":\"@@@";
    games->SyncFromCloud();
    Frames();
    EXPECT_TRUE(
        LoggedStart(std::string(GameServicesProvider::ReadFailedText) + "the saved game file is damaged"));
    EXPECT_FALSE(std::filesystem::exists(path));
    int aside = 0;
    // The original name is free again, so the file is looked for under its new one. Exactly one
    // copy is expected beside it.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        aside += entry.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, 1);
    // With the damaged file out of the way, the next read finds an empty slot and does not report
    // the damage again.
    games->SyncFromCloud();
    Frames();
    EXPECT_TRUE(Logged(GameServicesProvider::SyncFromCloudEmptyText));
}

} // namespace
