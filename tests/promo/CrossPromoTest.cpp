/*
 * Shows the promo panel in a headless runtime and checks which app it picks, when it moves on,
 * what it plays and what a tap does. SetUp serves three sample apps, StartWithPanel launches a
 * process, builds the panel and lets the downloads finish, and Show then picks from the cached
 * videos. Time is simulated: the length of a frame, not the wait, decides whether the change timer
 * has run out. The index of the promoted app is shared by the panels of a process and starts again
 * at the next launch.
 */
#include "PromoFixture.h"

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "promo/CrossPromo.h"

using namespace PromoTest;
using VelvetineCore::CrossPromo;

namespace {

// The order is the rotation order the tests expect. Each Id is also the name of a sample video in
// the assets folder; ReadFile returns empty text for a missing file, so a new Id needs its video
// there.
const std::vector<std::string> Apps = {"bubble_garden", "pancake_tower", "rocket_socks"};

// The widget pointers belong to the current runtime's scene. Another StartWithPanel destroys that
// scene and sets them anew, so copies kept from before it must not be used afterwards.
class Panel : public Fixture {
protected:
    CrossPromo* promo = nullptr;
    Engine::RawImage* image = nullptr;
    Engine::Text* name = nullptr;
    Engine::VideoPlayer* player = nullptr;
    // Kept so that a test can put the good configuration back after serving a bad one.
    std::string config;

    void SetUp() override {
        Fixture::SetUp();
        // With a fixed start, the steps given to runtime->Frame stand for the time that passes
        // between showings.
        Engine::Clock::SetStart(*Engine::Clock::ParseIso8601("2026-03-01T12:00:00Z"));
        values["PromoChangeTimer"] = "60";
        std::string pattern;
        std::vector<std::string> records;
        for (const auto& id : Apps) {
            server.Set("/v/" + id + ".mp4", {200, SampleVideo(id)});
            pattern += (pattern.empty() ? "" : ";") + id;
            records.push_back(Record(server, id, 1, "Name of " + id));
        }
        config = pattern + "@" + Items(records);
        server.Set("/config.json", {200, config});
    }
    void TearDown() override {
        // The clock's start is process-wide, so leaving it set would carry over into tests that
        // run later.
        Engine::Clock::ClearStart();
        Fixture::TearDown();
    }
    // A process with the panel as the main screen builds it: inactive, with its widgets.
    void StartWithPanel(bool download = true) {
        Start();
        Engine::Scene& scene = runtime->GetScene();
        auto* panel = scene.CreateGameObject("CrossPromo");
        // Hidden before any component is added, so the panel is fully wired by the time Show makes
        // it visible.
        panel->SetActive(false);
        image = scene.CreateGameObject("Video")->AddComponent<Engine::RawImage>();
        image->GetTransform()->SetParent(panel->GetTransform());
        name = scene.CreateGameObject("Name")->AddComponent<Engine::Text>();
        name->GetTransform()->SetParent(panel->GetTransform());
        player = panel->AddComponent<Engine::VideoPlayer>();
        player->SetLooping(true);
        promo = panel->AddComponent<CrossPromo>();
        promo->_rawImage = image;
        promo->_videoPlayer = player;
        promo->_gameName = name;
        if (download) {
            // A failing ASSERT leaves only this function, not the test that called it.
            ASSERT_TRUE(RunDownloads());
        }
    }
    bool Visible() const { return promo->GetGameObject()->ActiveInHierarchy(); }
    // Shows the panel the way the main screen does, `after` seconds after the previous showing.
    std::string ShowAfter(double after) {
        // One long frame stands for the whole wait and a short one follows the showing, so each
        // call moves time by `after` plus 1/60 s. The empty result means the panel stayed hidden.
        promo->Hide();
        runtime->Frame(static_cast<float>(after));
        promo->Show();
        runtime->Frame(1.f / 60);
        return Visible() ? promo->PromotedApp().Id : "";
    }
};

TEST_F(Panel, HiddenUntilTheDownloadsCompleteThenPlaysTheFirstApp) {
    server.Set("/config.json", {200, "no separator and not JSON"});
    // Passes false because this configuration never completes, and the built-in wait would fail
    // the test.
    StartWithPanel(false);
    RunDownloads();
    promo->Show();
    EXPECT_FALSE(Visible());

    server.Set("/config.json", {200, config});
    StartWithPanel();
    promo->Show();
    ASSERT_TRUE(Visible());
    EXPECT_EQ(CrossPromo::PromotedAppIndex(), 0);
    EXPECT_EQ(promo->PromotedApp().Id, Apps[0]);
    EXPECT_EQ(name->GetText(), "Name of " + Apps[0]);
    // The player gets the cached file, not the server's address.
    EXPECT_EQ(player->Url(), (dir / (Apps[0] + ".mp4")).string());
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(player->IsLooping());
    EXPECT_EQ(image->GetTexture(), player->GetTexture());
    EXPECT_EQ(player->Width(), 240);
    // Thirty frames of 1/30 s make one second of playback; 0.9 leaves some slack for the start.
    for (int i = 0; i < 30; ++i)
        runtime->Frame(1.f / 30);
    EXPECT_GT(player->Time(), 0.9);
}

TEST_F(Panel, ChangesAppOnlyOnAShowingMoreThanTheTimerAfterTheLastChange) {
    StartWithPanel();
    promo->Show();
    EXPECT_EQ(promo->PromoChangeTimer(), 60);
    EXPECT_EQ(promo->PromotedApp().Id, Apps[0]);
    // The first showing counts as the change, and showings that keep the app do not restart the
    // timer. The waits therefore add up: 30, then 59, then 61 s, and only the last is above 60.
    // Restarting at each showing would keep the first app after the 2 s wait.
    EXPECT_EQ(ShowAfter(30), Apps[0]);
    EXPECT_EQ(ShowAfter(29), Apps[0]); // 59 s after the change
    EXPECT_EQ(ShowAfter(2), Apps[1]);  // 61 s
    EXPECT_EQ(ShowAfter(61), Apps[2]);
    // From the last index, 2, the rotation wraps to 0.
    EXPECT_EQ(ShowAfter(61), Apps[0]);
    EXPECT_EQ(CrossPromo::PromotedAppIndex(), 0);
}

TEST_F(Panel, AShowingExactlyTheTimerAfterTheChangeKeepsTheApp) {
    // A timer of 0 and a second showing in the same instant: exactly the timer, not more.
    values["PromoChangeTimer"] = "0";
    StartWithPanel();
    promo->Show();
    ASSERT_EQ(promo->PromotedApp().Id, Apps[0]);
    // No frame runs between hiding and showing, so the elapsed time is 0, and 0 is not more than
    // 0. The 0.01 s step below is enough to move on.
    promo->Hide();
    promo->Show();
    EXPECT_EQ(promo->PromotedApp().Id, Apps[0]);
    EXPECT_EQ(ShowAfter(0.01), Apps[1]);
}

TEST_F(Panel, TheRotationIsSharedByEveryPanelAndStartsAgainNextRun) {
    StartWithPanel();
    promo->Show();
    CrossPromo* first = promo;
    // A second panel (the service test screen's) continues where the first one is.
    Engine::Scene& scene = runtime->GetScene();
    auto* other = scene.CreateGameObject("OtherPromo");
    other->SetActive(false);
    auto* otherPlayer = other->AddComponent<Engine::VideoPlayer>();
    auto* second = other->AddComponent<CrossPromo>();
    // This panel gets a player only; it has to work without an image or a name text.
    second->_videoPlayer = otherPlayer;
    first->Hide();
    second->Show();
    // No time has passed, so the timer is not what moves the app: the second panel's first showing
    // steps the shared index from 0 to 1.
    EXPECT_EQ(second->PromotedApp().Id, Apps[1]);

    // Ends the process that owns `first` and `second`; neither may be used from here on.
    StartWithPanel();
    // -1 stands for nothing shown yet, so the first showing lands on index 0.
    EXPECT_EQ(CrossPromo::PromotedAppIndex(), -1);
    promo->Show();
    EXPECT_EQ(promo->PromotedApp().Id, Apps[0]);
}

TEST_F(Panel, OnlyAppsWithTheirVideoOnDiskAreShown) {
    StartWithPanel();
    fs::remove(dir / (Apps[1] + ".mp4"));
    promo->Show();
    // The step from 0 passes over index 1, whose file is gone, and lands on 2.
    EXPECT_EQ(ShowAfter(61), Apps[2]);
    EXPECT_EQ(ShowAfter(61), Apps[0]);
    for (const auto& id : Apps)
        fs::remove(dir / (id + ".mp4"));
    // With no file left the panel stays hidden, so the disk is checked again at later showings and
    // not just once after the downloads.
    EXPECT_EQ(ShowAfter(61), "");
}

TEST_F(Panel, TapPingsTheTrackingLinkAndOpensTheStorePage) {
    StartWithPanel();
    promo->Show();
    Engine::PointerEventData tap;
    promo->OnPointerClick(tap);
    // The ping needs frames to go out. Count includes the query, so this also checks that
    // "redirect=false" is added to the record's link.
    RunUntil([&] { return server.Count("/track/" + Apps[0] + "?redirect=false") == 1; });
    EXPECT_EQ(server.Count("/track/" + Apps[0] + "?redirect=false"), 1u);
    ASSERT_FALSE(Engine::Application::OpenedURLs().empty());
    EXPECT_EQ(Engine::Application::OpenedURLs().back(), "https://store.example/" + Apps[0]);
}

TEST_F(Panel, LinksOfOtherKindsAreNeitherPingedNorOpened) {
    struct Case {
        const char* tracking;
        const char* store;
    };
    const std::vector<Case> cases = {
        {"ftp://127.0.0.1/t", "javascript:alert(1)"},
        {"http://tracker.example/t", "file:///etc/passwd"},
        {"http://127.0.0.1@tracker.example/t", "http://store.example/a"},
        {"https://t.example/a b", "market://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tracking);
        EXPECT_FALSE(CrossPromo::IsTrackingLinkAllowed(c.tracking));
        EXPECT_FALSE(CrossPromo::IsStorePageAllowed(c.store));
    }
    EXPECT_TRUE(CrossPromo::IsTrackingLinkAllowed("https://t.example/click?id=1"));
    EXPECT_TRUE(CrossPromo::IsTrackingLinkAllowed("http://localhost:8080/t"));
    EXPECT_TRUE(CrossPromo::IsStorePageAllowed("market://details?id=a.b"));

    // Through the panel: a hostile record logs and does nothing.
    nlohmann::json record = nlohmann::json::parse(Record(server, "evil", 1));
    record["AndroidURL"] = "javascript:alert(1)";
    record["AndroidTenjinURL"] = "http://tracker.example/t";
    // A playable video lets the record get as far as being shown, so that the tap meets its links.
    server.Set("/v/evil.mp4", {200, SampleVideo(Apps[0])});
    server.Set("/config.json", {200, "evil@" + Items({record.dump()})});
    StartWithPanel();
    promo->Show();
    ASSERT_EQ(promo->PromotedApp().Id, "evil");
    // The downloads have already made requests, so the tap is judged by whether these totals grow.
    const size_t opened = Engine::Application::OpenedURLs().size();
    const size_t requests = server.Requests().size();
    promo->OnPointerClick({});
    RunUntil([] { return false; }, 0.2);
    EXPECT_EQ(Engine::Application::OpenedURLs().size(), opened);
    EXPECT_EQ(server.Requests().size(), requests);
    // One entry for each refused link, the tracking one and the store one.
    EXPECT_EQ(Log().Count(CrossPromo::LogPrefix), 2u);
}

TEST_F(Panel, AFileThatIsNoVideoShowsNothing) {
    // The answer is a normal 200, so the download completes and the text is cached as a video. The
    // fault appears only when the player tries to open it.
    server.Set("/v/" + Apps[0] + ".mp4", {200, "this is not a video at all"});
    StartWithPanel();
    promo->Show();
    // Gives the player 1.5 simulated seconds to report the failure, after which the panel must
    // have hidden itself.
    for (int i = 0; i < 90; ++i)
        runtime->Frame(1.f / 60);
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, CrossPromo::PlayVideoError));
    EXPECT_FALSE(Visible());
}

TEST_F(Panel, ATimerThatIsNotAWholeNumberKeepsTheBuiltInOne) {
    values["PromoChangeTimer"] = "soon";
    StartWithPanel();
    promo->Show();
    EXPECT_EQ(promo->PromoChangeTimer(), CrossPromo::InitialPromoChangeTimer);
    // Holds only while the built-in timer is below 31 s; raising that constant means raising this
    // wait.
    EXPECT_EQ(ShowAfter(31), Apps[1]);
}

} // namespace
