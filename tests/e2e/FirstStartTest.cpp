// A fresh data folder: the first-start grant, and the daily bonus as the UTC calendar moves on.
#include "E2eSupport.h"

using nlohmann::json;

namespace {
// A short headless run without the bot: whatever the first idle opens stays open.
json StartOnce(const E2e::TempFolder& t, const std::string& clock, const std::string& name) {
    E2e::Run r = E2e::RunGame({"--headless", "--seconds", "5", "--data-dir", t / "data", "--clock", clock,
                               "--report", t / (name + ".json")},
                              t / (name + ".log"));
    EXPECT_EQ(r.status, 0) << name << ":\n" << r.output;
    return E2e::ReadJson(t / (name + ".json"));
}
} // namespace

TEST(FirstStart, PaysTheGrantOnceAndOffersEachStreakDayOncePerUtcDay) {
    E2e::TempFolder t("first-start");

    json first = StartOnce(t, "2026-03-02T10:00:00Z", "first");
    json save = E2e::ReadSave(t / "data");
    ASSERT_TRUE(save.is_object()) << "no save file in " << t.Path();
    EXPECT_EQ(E2e::Saved(save, "Money"), 80);
    EXPECT_EQ(E2e::Saved(save, "first_session"), 1);
    EXPECT_EQ(E2e::Saved(save, "ConsecutiveDays"), 1);
    EXPECT_EQ(E2e::Saved(save, "ExConsecutiveDays"), 1);
    EXPECT_EQ(first["money"], 80);
    EXPECT_EQ(first["dailyBonusOffers"], json::array({1}));
    EXPECT_EQ(first["screen"], "DailyBonusUI");
    EXPECT_EQ(first["sessionState"], "Idle");

    // Ten minutes later the same UTC day: nothing is granted or offered (and too little accrued offline).
    json again = StartOnce(t, "2026-03-02T10:10:00Z", "again");
    save = E2e::ReadSave(t / "data");
    EXPECT_EQ(E2e::Saved(save, "Money"), 80);
    EXPECT_EQ(again["money"], 80);
    EXPECT_EQ(again["dailyBonusOffers"], json::array());
    EXPECT_EQ(again["offlineOffers"], json::array());
    EXPECT_EQ(again["screen"], "MainUI");

    struct Day {
        const char* clock;
        int streak;
    };
    // The next UTC day (even an hour after midnight) is day 2; a missed day starts again at day 1.
    for (Day day : {Day{"2026-03-03T01:00:00Z", 2}, Day{"2026-03-05T09:00:00Z", 1}}) {
        json r = StartOnce(t, day.clock, day.clock);
        save = E2e::ReadSave(t / "data");
        EXPECT_EQ(r["dailyBonusOffers"], json::array({day.streak})) << day.clock;
        EXPECT_EQ(r["screen"], "DailyBonusUI") << day.clock;
        EXPECT_EQ(E2e::Saved(save, "ConsecutiveDays"), day.streak) << day.clock;
        EXPECT_EQ(E2e::Saved(save, "Money"), 80)
            << day.clock << ": nothing is paid until the player collects";
        EXPECT_EQ(E2e::Saved(save, "first_session"), 1);
    }
}
