// The bot through the real binary: a dozen dives on a fresh folder, the report against the save
// file, the same seed and clock giving the same run, and a last frame that shows the game.
#include "E2eSupport.h"

#include <set>

#include "engine/render/Texture.h"

using nlohmann::json;

namespace {
const std::string Clock = "2026-03-02T10:00:00Z";

json Autoplay(const E2e::TempFolder& t, const std::string& name, const std::string& seed) {
    E2e::Run r = E2e::RunGame({"--headless", "--autoplay", "12", "--seed", seed, "--clock", Clock,
                               "--data-dir", t / (name + "-data"), "--report", t / (name + ".json"),
                               "--screenshot", t / (name + ".png")},
                              t / (name + ".log"));
    EXPECT_EQ(r.status, 0) << name << ":\n" << r.output;
    return E2e::ReadJson(t / (name + ".json"));
}

json SaveOf(const E2e::TempFolder& t, const std::string& name) {
    return E2e::ReadSave(t / (name + "-data"));
}
} // namespace

TEST(Autoplay, TwelveDivesAgreeWithTheSaveFileAndRepeatExactly) {
    E2e::TempFolder t("autoplay");
    json report = Autoplay(t, "one", "4242");
    ASSERT_TRUE(report.is_object());
    json save = SaveOf(t, "one");
    ASSERT_TRUE(save.is_object());

    EXPECT_EQ(report["dives"], 12);
    EXPECT_EQ(report["divesFinished"], 12);
    EXPECT_EQ(report["sessionCounter"], 13);
    EXPECT_EQ(report["sessionState"], "Idle");
    EXPECT_EQ(report["screen"], "MainUI");
    EXPECT_EQ(report["sessionMoney"], 0);
    EXPECT_EQ(report["timeScale"], 1.0);
    EXPECT_EQ(report["autoplay"]["safetyCapHit"], false);
    EXPECT_EQ(report["autoplay"]["divesFinished"], 12);

    // The figures are the ones the game stored, and the ledger accounts for every coin.
    EXPECT_EQ(report["money"], E2e::Saved(save, "Money"));
    const json& ledger = report["ledger"];
    EXPECT_EQ(ledger["start"], 0) << "a first start";
    EXPECT_GT(ledger["earned"].get<int64_t>(), 80) << "the grant and the dives";
    EXPECT_GT(ledger["spent"].get<int64_t>(), 0) << "the upgrades the bot bought";
    EXPECT_EQ(report["money"].get<int64_t>(), ledger["start"].get<int64_t>() +
                                                  ledger["earned"].get<int64_t>() -
                                                  ledger["spent"].get<int64_t>());
    EXPECT_EQ(report["upgrades"]["depth"], E2e::Saved(save, "DepthUpgrade", 1));
    EXPECT_EQ(report["upgrades"]["toys"], E2e::Saved(save, "FishCountUpgrade", 1));
    EXPECT_EQ(report["upgrades"]["offline"], E2e::Saved(save, "OfflineEarningUpgrade", 1));
    EXPECT_EQ(report["offlineMoney"], 0);
    EXPECT_EQ(E2e::Saved(save, "first_session"), 1);
    EXPECT_EQ(E2e::Saved(save, "tutorial_time"), false) << "the first dive shows the tutorial";
    EXPECT_EQ(report["dailyBonusOffers"], json::array({1}));
    // The bot bought something with the money it caught.
    int levels = report["upgrades"]["depth"].get<int>() + report["upgrades"]["toys"].get<int>() +
                 report["upgrades"]["offline"].get<int>();
    EXPECT_GT(levels, 3);

    // Every collected common toy was caught first; toys that fell off were never collected.
    int collected = 0;
    for (auto& [key, entry] : save.items())
        if (key.rfind("toy_count", 0) == 0) collected += entry["value"].get<int>();
    EXPECT_GT(report["toysCaught"].get<int>(), 0);
    EXPECT_LE(collected, report["toysCaught"].get<int>() - report["toysDropped"].get<int>());
    EXPECT_GT(collected, 0);
    // The rate prompt comes back to the idle of the tenth session; the bot said not now.
    EXPECT_EQ(E2e::Saved(save, "rate_later", 0), 1);
    EXPECT_EQ(E2e::Saved(save, "was_rated", 0), 0);

    // The same seed and clock on another fresh folder: the same run, figure for figure.
    json twin = Autoplay(t, "two", "4242");
    EXPECT_EQ(twin, report) << "first:\n" << report.dump(2) << "\nsecond:\n" << twin.dump(2);

    // The last frame shows the game, not a cover: a picture of many colours at the screen's size.
    auto shot = Engine::Texture::Load(t / "one.png");
    ASSERT_TRUE(shot && !shot->IsPlaceholder()) << "no screenshot";
    EXPECT_EQ(shot->Width(), 1080);
    EXPECT_EQ(shot->Height(), 1920);
    std::set<uint32_t> colours;
    const auto& pixels = shot->Pixels();
    for (size_t i = 0; i < pixels.size(); i += 97)
        colours.insert(pixels[i] & 0xFFFFFFu);
    EXPECT_GT(colours.size(), 200u);
}
