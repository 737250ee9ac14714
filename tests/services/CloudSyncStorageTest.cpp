/*
 * Checks the list of synchronizable keys and the synced flag that storage keeps, and when a change
 * to them asks game services for a cloud write. The fixture puts a recording component behind the
 * service locator, and its syncRequests list shows the requests storage made. Marking a new key
 * stores it, clears the flag and asks for a write, while replacing the whole list does neither of
 * the last two. The other tests carry this state through a restart, a quit and the import of a
 * byte image.
 */
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"

namespace {
using VelvetineCore::StorageModule;
using Strings = std::vector<std::string>;

class CloudSyncStorageTest : public ServicesTest::Fixture {
protected:
    ServicesTest::RecordingGameServices* services = nullptr;
    void SetUp() override {
        Fixture::SetUp();
        auto* object = GetScene().CreateGameObject("Services");
        services = object->AddComponent<ServicesTest::RecordingGameServices>();
        auto* analytics = object->AddComponent<VelvetineCore::BaseAnalyticsProvider>();
        auto* ads = object->AddComponent<VelvetineCore::BaseAdsProvider>();
        auto* remote = object->AddComponent<VelvetineCore::BaseRemoteConfigProvider>();
        // The locator comes last because it takes the other four components as arguments. Adding
        // it also starts storage: no call to Initialize is made here, yet the check below expects
        // it to be ready.
        GetScene()
            .CreateGameObject("ServiceProvider")
            ->AddComponent<VelvetineCore::ServiceProvider>(analytics, ads, remote, services);
        ASSERT_TRUE(StorageModule::IsInitialized());
    }
};

TEST_F(CloudSyncStorageTest, MarkingAKeyOnceAsksForOneCloudWrite) {
    // Before the first key is marked the list is absent rather than empty, and the flag reads true
    // because nothing waits to be written.
    EXPECT_FALSE(StorageModule::GetSynchronizableHashSet());
    EXPECT_FALSE(StorageModule::HasSynchronizableKey("a"));
    EXPECT_TRUE(StorageModule::SyncedToCloud());

    StorageModule::SetSynchronizableKey("a");
    StorageModule::SetSynchronizableKey("b");
    StorageModule::SetSynchronizableKey("a");
    EXPECT_EQ(*StorageModule::GetSynchronizableHashSet(), (Strings{"a", "b"}));
    EXPECT_TRUE(StorageModule::HasSynchronizableKey("b"));
    EXPECT_FALSE(StorageModule::HasSynchronizableKey("c"));
    EXPECT_FALSE(StorageModule::SyncedToCloud());
    EXPECT_EQ(services->syncRequests, (std::vector<bool>{false, false}))
        << "the repeated key asks for nothing";

    StorageModule::SetSyncedToCloud(true);
    StorageModule::SetSynchronizableKey("b");
    EXPECT_TRUE(StorageModule::SyncedToCloud()) << "a known key does not reopen the write";
}

TEST_F(CloudSyncStorageTest, ReplacingTheSetIsStoredAsGivenAndAsksForNothing) {
    // Unlike SetSynchronizableKey, this leaves the flag true even though all three names are new
    // to the store.
    StorageModule::SetSynchronizableHashSet({"a", "b", "c"});
    EXPECT_EQ(*StorageModule::GetSynchronizableHashSet(), (Strings{"a", "b", "c"}));
    EXPECT_TRUE(StorageModule::SyncedToCloud());
    EXPECT_TRUE(services->syncRequests.empty());
}

TEST_F(CloudSyncStorageTest, TheSetAndTheFlagSurviveARestart) {
    StorageModule::SetSynchronizableKey("Money");
    Restart();
    // No service objects are built after this restart, so storage has to be started by hand.
    StorageModule::Initialize();
    EXPECT_EQ(*StorageModule::GetSynchronizableHashSet(), Strings{"Money"});
    EXPECT_FALSE(StorageModule::SyncedToCloud()) << "still to be written: not reset to true by a later start";
}

TEST_F(CloudSyncStorageTest, WritingFalseWithoutALocatorIsHarmless) {
    runtime->NotifyQuit(); // the locator forgets itself at quit, storage does not
    EXPECT_FALSE(VelvetineCore::ServiceProvider::GameServices());
    StorageModule::SetSyncedToCloud(false);
    EXPECT_FALSE(StorageModule::SyncedToCloud());
}

TEST_F(CloudSyncStorageTest, AByteImageMergesIntoTheStoreAndReachesDiskAtTheNextFlush) {
    StorageModule::SetValue<int64_t>("Money", 10);
    StorageModule::SetValue<int32_t>("DepthUpgrade", 3);
    // Taken before the restart and held in memory, so it outlives the save file deleted below.
    auto image = *StorageModule::ReadSaveAsBytes();
    Restart();
    std::filesystem::remove(SaveFilePath()); // another device: the image is all it has of the first
    std::filesystem::remove(dir / "plushko.es3.bak");
    StorageModule::Initialize();
    // Money clashes with the 10 in the image and local_only is missing from it. Together they show
    // the rule of the merge: the image wins for the keys it has, and other local keys stay.
    StorageModule::SetValue<int64_t>("Money", 99);
    StorageModule::SetValue<bool>("local_only", true);
    runtime->NotifyPause(true);

    EXPECT_TRUE(StorageModule::WriteBytesToSave(image));
    EXPECT_EQ(StorageModule::GetValue<int64_t>("Money", 0), 10);
    EXPECT_EQ(StorageModule::GetValue<int32_t>("DepthUpgrade", 0), 3);
    EXPECT_TRUE(StorageModule::GetValue<bool>("local_only", false));
    // The merged value can be read at once, but the file does not have it yet; gaining focus is
    // what flushes it.
    EXPECT_EQ(SaveFileText().find("\"DepthUpgrade\""), std::string::npos);
    runtime->NotifyFocus(true);
    EXPECT_NE(SaveFileText().find("\"DepthUpgrade\""), std::string::npos);

    // Begins like JSON but breaks off in a byte that is not valid UTF-8. It is refused and the
    // stored values stay as they were.
    const std::vector<uint8_t> junk = {'{', '"', 0xff, 1, 2};
    EXPECT_FALSE(StorageModule::WriteBytesToSave(junk));
    EXPECT_EQ(StorageModule::GetValue<int64_t>("Money", 0), 10);
}

} // namespace
