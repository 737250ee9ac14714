/*
 * Checks the static Haptics calls against a live Runtime by reading back the switch, the history
 * and the played count. The fixture builds its runtime before the test body runs, so a test starts
 * with the switch on and nothing recorded.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/input/Haptics.h"

namespace Engine {
namespace {

class HapticsTest : public ::testing::Test {
protected:
    Runtime runtime; // the haptics are the runtime's
};

TEST_F(HapticsTest, PlaysOnlyWhileEnabled) {
    EXPECT_TRUE(Haptics::IsEnabled());
    Haptics::Play(HapticType::Selection);
    Haptics::SetEnabled(false);
    // Played while the switch is off, this one is dropped, not queued: it shows up in neither the
    // history nor the count.
    Haptics::Play(HapticType::Failure);
    Haptics::SetEnabled(true);
    Haptics::Play(HapticType::HeavyImpact);
    EXPECT_EQ(Haptics::History(), (std::vector<HapticType>{HapticType::Selection, HapticType::HeavyImpact}));
    EXPECT_EQ(Haptics::PlayedCount(), 2u);
}

TEST_F(HapticsTest, ANewRuntimeStartsFresh) {
    Haptics::SetEnabled(false);
    Haptics::SetEnabled(true);
    Haptics::Play(HapticType::LightImpact);
    Haptics::SetEnabled(false);
    {
        Runtime next;
        EXPECT_TRUE(Haptics::IsEnabled());
        EXPECT_TRUE(Haptics::History().empty());
        EXPECT_EQ(Haptics::PlayedCount(), 0u);
    }
    EXPECT_FALSE(Haptics::IsEnabled()) << "the first runtime's switch is its own";
    EXPECT_EQ(Haptics::PlayedCount(), 1u);
}

TEST_F(HapticsTest, HistoryKeepsTheMostRecent) {
    // These plays and the one after the loop make HistoryLimit + 7. The history sheds its oldest
    // entries to stay at the limit, while the count keeps the full total.
    for (size_t i = 0; i < Haptics::HistoryLimit + 6; ++i)
        Haptics::Play(i % 2 ? HapticType::Success : HapticType::Warning);
    Haptics::Play(HapticType::MediumImpact);
    EXPECT_EQ(Haptics::History().size(), Haptics::HistoryLimit);
    EXPECT_EQ(Haptics::History().back(), HapticType::MediumImpact);
    EXPECT_EQ(Haptics::PlayedCount(), Haptics::HistoryLimit + 7);
}

TEST_F(HapticsTest, WithoutAWindowNoDeviceIsOpened) {
    Haptics::Play(HapticType::HeavyImpact);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    EXPECT_FALSE(Haptics::HasController());
}

} // namespace
} // namespace Engine
