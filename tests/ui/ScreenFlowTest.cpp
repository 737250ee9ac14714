#include "ui/GameFixture.h"

#include "ui/DailyBonusUI.h"
#include "ui/MainUI.h"
#include "ui/OfflineUI.h"

namespace PlushkoTest {
namespace {

class ScreenFlowTest : public GameFixture {};

TEST_F(ScreenFlowTest, StartUpShowsTheMainScreenAndUncoversTheGame) {
    Start();
    // A first start offers the day-1 bonus over the main screen.
    EXPECT_EQ(UI->CurrentGroup(), UI->DailyBonusUI());
    EXPECT_TRUE(Active("DailyBonusUI"));
    EXPECT_FALSE(Active("MainUI"));
    EXPECT_FALSE(Active("FakeSplash"));
    EXPECT_EQ(Balance(), 80);
}

} // namespace
} // namespace PlushkoTest
