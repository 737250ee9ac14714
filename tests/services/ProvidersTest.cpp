/*
 * Exercises the stub providers for ads, remote configuration, analytics and game services, first
 * alone and then behind the ServiceProvider locator. Each test adds components to the fixture's
 * scene and judges them by return values, subscribed events and the captured log. The locator
 * tests swap in Noting, which appends to the global gStarts on Init, so the order of starts can be
 * compared as a list. That list outlives a single test, so each test that reads it clears it
 * first.
 */
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "services/GlobalConstants.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"

namespace {
using namespace VelvetineCore;
using Engine::LogLevel;

class ProvidersTest : public ServicesTest::Fixture {
protected:
    template <typename T> T* Make(const std::string& name) {
        return GetScene().CreateGameObject(name)->AddComponent<T>();
    }
    // Guards the empty log, where back() would be undefined. It sees the newest line alone, so
    // call it straight after the action under test.
    std::string LastLine() { return log->Entries().empty() ? "" : log->Entries().back().text; }
};

TEST_F(ProvidersTest, TheStubAdsPayEveryRewardedVideoAtOnce) {
    auto* ads = Make<BaseAdsProvider>("AdsProvider");
    std::vector<std::string> events;
    // Both callbacks write to one list, so the comparison below also fixes their relative order: a
    // single "closed" ahead of the two rewards, although two videos are shown.
    ads->RVClosed.Subscribe([&] { events.push_back("closed"); });
    ads->RVRewardReceived.Subscribe([&](const std::string& p) { events.push_back("reward " + p); });

    EXPECT_TRUE(ads->RVAvailable());
    ads->ShowRV(GlobalConstants::RVRevive);
    EXPECT_EQ(LastLine(), "<color=yellow>ShowRV_Revive RV Stub</color>AdsProvider");
    ads->ShowRV();
    EXPECT_EQ(events, (std::vector<std::string>{"closed", "reward RV_Revive", "reward DefaultRVPlacement"}));

    // The braces must come through untouched, so the placement name may not be used as a format
    // string. Comparing find() with 0 checks the start of the line and leaves its tail open.
    ads->ShowRV("odd {0} name");
    EXPECT_EQ(LastLine().find("<color=yellow>Showodd {0} name RV Stub</color>"), 0u) << "logged as it is";
    EXPECT_FALSE(ads->ShowInter("DefaultInterstitial"));
    EXPECT_EQ(LastLine(), "<color=yellow>ShowDefaultInterstitial Inter Stub</color>AdsProvider");
    ads->ShowBanner();
    EXPECT_EQ(LastLine(), "<color=yellow>Show Banner Stub</color>AdsProvider");
    ads->HideBanner();
    EXPECT_EQ(LastLine(), "<color=yellow>Hide Banner Stub</color>AdsProvider");
}

TEST_F(ProvidersTest, TheStubRemoteConfigServesTheDefaultsAndCompletesAtOnce) {
    auto* remote = Make<BaseRemoteConfigProvider>("RemoteConfig");
    EXPECT_EQ(remote->GetParameter("InterstitialPattern"), "2;2") << "defaults are there before Init";
    int completions = 0;
    // Subscribed before Init because no frame runs between Init and the count: the stub has to
    // raise the event inside Init itself.
    remote->FetchComplete.Subscribe([&] { ++completions; });
    EXPECT_FALSE(remote->FetchCompleted());
    remote->Init();
    EXPECT_TRUE(remote->FetchCompleted());
    EXPECT_EQ(completions, 1);

    // ConfigPromoURL is left out here and checked below by its shape, not its full text.
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"InterstitialPattern", "2;2"}, {"_minInterDelay", "30"},        {"PromoPattern", "default"},
        {"PromoChangeTimer", "60"},     {"SpecialToySpawnChance", "20"}, {"BadToySpawnChance", "30"}};
    for (const auto& [key, value] : defaults)
        EXPECT_EQ(remote->GetParameter(key), value) << key;
    auto url = remote->GetParameter("ConfigPromoURL");
    // An assertion, not an expectation: the lines below dereference the optional.
    ASSERT_TRUE(url);
    EXPECT_EQ(url->rfind("https://", 0), 0u);
    // The suffix "/config.json" is 12 characters long, hence the 12.
    EXPECT_EQ(url->substr(url->size() - 12), "/config.json");
    EXPECT_EQ(remote->GetParameter("interstitialpattern"), std::nullopt) << "keys are case-sensitive";

    RemoteConfigSettings settings;
    // Parameters() must keep the order of declaration. A container sorted by key would put
    // BadToySpawnChance first and _minInterDelay last, since '_' follows the capitals in ASCII.
    std::vector<std::string> order;
    for (const auto& [key, value] : settings.Parameters())
        order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"InterstitialPattern", "_minInterDelay", "PromoPattern",
                                               "PromoChangeTimer", "ConfigPromoURL", "SpecialToySpawnChance",
                                               "BadToySpawnChance"}));
}

TEST_F(ProvidersTest, TheStubAnalyticsAndGameServicesOnlyLog) {
    auto* analytics = Make<BaseAnalyticsProvider>("Analytics");
    analytics->SendEvent("watched_rv", "rv_name", AnalyticsValue(std::string("RV_Revive")));
    // The whole line is compared, so neither the parameter nor, below, the payload may show up in
    // it.
    EXPECT_EQ(LastLine(), "<color=yellow>SendEvent Stub</color>watched_rv");
    analytics->SendEvent("reached_depth_100", AnalyticsPayload{{"depth", 100}}, true);
    EXPECT_EQ(LastLine(), "<color=yellow>SendEvent Stub</color>reached_depth_100");
    EXPECT_EQ(AnalyticsValueText(int32_t{5}), "5");
    // Expects the short form; std::to_string would give "0.500000".
    EXPECT_EQ(AnalyticsValueText(0.5f), "0.5");

    auto* games = Make<BaseGameServicesProvider>("GameServices");
    games->ShowLeaderboard();
    EXPECT_EQ(LastLine(), "<color=yellow>Leaderboard is showing</color>");
    games->ReportScore(1200, std::nullopt);
    EXPECT_EQ(LastLine(), "<color=yellow>Leaderboards: Reported Score = 1200</color>");
    EXPECT_FALSE(games->CloudSaveEnabled());
}

// Each provider notes its start and whether storage was already up then.
std::vector<std::string> gStarts;
// Derives from the provider it watches, so the locator accepts it in that provider's place. Init
// records first and then runs the base's own Init, which keeps the stub's behaviour; with storage
// up, "ads" is noted as "ads+storage".
template <typename Base> struct Noting : Base {
    explicit Noting(const char* n) : name(n) {}
    // Keeps the pointer, not a copy, so the text must outlive the component; the tests pass
    // literals.
    const char* name;
    void Init() override {
        gStarts.push_back(std::string(name) + (StorageModule::IsInitialized() ? "+storage" : ""));
        Base::Init();
    }
};

TEST_F(ProvidersTest, TheLocatorStartsStorageThenTheProvidersInOrder) {
    gStarts.clear();
    EXPECT_EQ(ServiceProvider::Ads(), nullptr);
    EXPECT_EQ(log->Entries().size(), 0u) << "no locator: nothing, silently";

    // One object carries all four providers, so a single Destroy further down removes them
    // together.
    auto* holder = GetScene().CreateGameObject("Providers");
    auto* analytics = holder->AddComponent<Noting<BaseAnalyticsProvider>>("analytics");
    auto* ads = holder->AddComponent<Noting<BaseAdsProvider>>("ads");
    auto* remote = holder->AddComponent<Noting<BaseRemoteConfigProvider>>("remote");
    auto* games = holder->AddComponent<Noting<BaseGameServicesProvider>>("games");
    auto* locatorObject = GetScene().CreateGameObject("ServiceProvider");
    // Inactive while the locator is added, so that it does not start before Wire has handed it the
    // providers. The empty gStarts confirms this, and SetActive(true) then sets off the start.
    locatorObject->SetActive(false);
    auto* locator = locatorObject->AddComponent<ServiceProvider>();
    locator->Wire(analytics, ads, remote, games);
    EXPECT_TRUE(gStarts.empty());
    locatorObject->SetActive(true);

    // The expected order matches neither the order of creation nor that of Wire's arguments, so it
    // must come from the locator itself.
    EXPECT_EQ(gStarts, (std::vector<std::string>{"games+storage", "remote+storage", "analytics+storage",
                                                 "ads+storage"}));
    EXPECT_EQ(ServiceProvider::Ads(), ads);
    EXPECT_EQ(ServiceProvider::Analytics(), analytics);
    EXPECT_EQ(ServiceProvider::RemoteConfig(), remote);
    EXPECT_EQ(ServiceProvider::GameServices(), games);

    GetScene().Destroy(holder);
    // A frame runs first, so the check does not depend on Destroy taking effect at once.
    runtime->Frame(0.02f);
    EXPECT_EQ(ServiceProvider::Ads(), nullptr) << "a destroyed provider reads as nothing";
    runtime->NotifyQuit();
    EXPECT_FALSE(ServiceProvider::HasInstance());
}

TEST_F(ProvidersTest, AMissingProviderIsLoggedAndTheOthersStillStart) {
    gStarts.clear();
    auto* ads = GetScene().CreateGameObject("Ads")->AddComponent<Noting<BaseAdsProvider>>("ads");
    // Here the providers go in as constructor arguments, so the object can be active from the
    // beginning and no Wire call is needed.
    GetScene()
        .CreateGameObject("ServiceProvider")
        ->AddComponent<ServiceProvider>(nullptr, ads, nullptr, nullptr);
    EXPECT_EQ(gStarts, std::vector<std::string>{"ads+storage"});
    EXPECT_TRUE(log->Contains(LogLevel::Error, "ServiceProvider: no game-services provider is set"));
    EXPECT_TRUE(StorageModule::IsInitialized());
}

} // namespace
