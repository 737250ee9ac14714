// Offline earnings across runs of the real binary: an hour away at offline level 1 (4 a minute)
// offers 240 once; the bot takes it, and the next start finds nothing more to offer.
#include "E2eSupport.h"

using nlohmann::json;

namespace {
constexpr int64_t TicksPerSecond = 10'000'000;

int Multiplier(const json& report) {
    const json& videos = report["rewardedVideosByPlacement"];
    if (videos.contains("RV_Tripple_Offline_Coins")) return 3;
    if (videos.contains("RV_Double_Offline_Coins")) return 2;
    return 1;
}
} // namespace

TEST(OfflineEarnings, AnHourAwayOffersTwoHundredFortyAndPaysItOnce) {
    E2e::TempFolder t("offline");
    const std::string data = t / "data";

    E2e::Run first =
        E2e::RunGame({"--headless", "--seconds", "2", "--data-dir", data, "--clock", "2026-03-02T10:00:00Z"},
                     t / "first.log");
    ASSERT_EQ(first.status, 0) << first.output;
    json save = E2e::ReadSave(data);
    ASSERT_EQ(E2e::Saved(save, "OfflineEarningUpgrade", 1), 1);
    ASSERT_TRUE(E2e::Saved(save, "last_session_time").is_number()) << "the quit stores when the game left";
    const int64_t left = E2e::Saved(save, "last_session_time").get<int64_t>();
    const int64_t money = E2e::Saved(save, "Money").get<int64_t>();

    // An hour after the game left, rounded up to the next whole second of the clock's format.
    const std::string back = E2e::TicksToIso(left + 3601 * TicksPerSecond);
    E2e::Run second = E2e::RunGame(
        {"--headless", "--autoplay", "0", "--data-dir", data, "--clock", back, "--report", t / "second.json"},
        t / "second.log");
    ASSERT_EQ(second.status, 0) << second.output;
    json report = E2e::ReadJson(t / "second.json");
    save = E2e::ReadSave(data);
    EXPECT_EQ(report["offlineOffers"], json::array({240}));
    EXPECT_EQ(report["dailyBonusOffers"], json::array()) << "the same UTC day";
    const int64_t paid = 240 * Multiplier(report);
    EXPECT_EQ(report["money"], money + paid);
    EXPECT_EQ(E2e::Saved(save, "Money"), money + paid);
    EXPECT_EQ(E2e::Saved(save, "offline_amount"), 0);
    EXPECT_EQ(report["offlineMoney"], 0);
    EXPECT_EQ(report["screen"], "MainUI");

    // A minute later: 4 more accrue, too little to offer; nothing is paid twice.
    json clock = E2e::Saved(save, "last_session_time");
    const std::string later = E2e::TicksToIso(clock.get<int64_t>() + 61 * TicksPerSecond);
    E2e::Run third = E2e::RunGame(
        {"--headless", "--autoplay", "0", "--data-dir", data, "--clock", later, "--report", t / "third.json"},
        t / "third.log");
    ASSERT_EQ(third.status, 0) << third.output;
    json after = E2e::ReadJson(t / "third.json");
    save = E2e::ReadSave(data);
    EXPECT_EQ(after["offlineOffers"], json::array());
    EXPECT_EQ(after["money"], money + paid);
    EXPECT_EQ(E2e::Saved(save, "Money"), money + paid);
    EXPECT_LT(E2e::Saved(save, "offline_amount", 0).get<int64_t>(), 101);
}
