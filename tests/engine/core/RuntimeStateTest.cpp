// The state behind the engine's static facades belongs to the runtime: set before a runtime starts
// it is that runtime's, and every runtime after it starts fresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/net/Network.h"
#include "engine/render/TextRasterizer.h"

namespace Engine {
namespace {

// Every call moves the current generator on, so two runs match only if both begin at the same
// point after seeding.
std::vector<float> Draws(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Random::Value());
    return out;
}

TEST(RuntimeState, WhatIsSetBeforeARuntimeStartsIsItsAndTheNextStartsFresh) {
    // No runtime is alive in this test yet, so both settings are kept for the next one to start,
    // which takes them over.
    Screen::SetSize(640, 480);
    Network::SetEnabled(false);
    {
        Runtime first;
        EXPECT_EQ(Screen::Width(), 640);
        EXPECT_EQ(Screen::Height(), 480);
        EXPECT_FALSE(Network::Enabled());
        Input::SetPointer(true, {5, 6});
        first.Frame(0.01f);
        EXPECT_TRUE(Input::GetPointer().down);
    }
    Runtime second;
    // The first runtime used up the kept values and took its own state with it, so the second
    // shows the default size.
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_TRUE(Network::Enabled());
    EXPECT_FALSE(Input::GetPointer().down);
}

TEST(RuntimeState, AnInnerRuntimeHasItsOwnAndTheOuterKeepsIts) {
    Runtime outer;
    Screen::SetSize(300, 200);
    {
        Runtime inner;
        // The inner runtime takes the default size, not that of the outer one, and its own change
        // to 10 by 10 must end with it.
        EXPECT_EQ(Screen::Width(), 1080);
        Screen::SetSize(10, 10);
    }
    EXPECT_EQ(Screen::Width(), 300);
}

TEST(RuntimeState, TheProgramsSeedReplaysInEveryRuntime) {
    // Unlike the screen size, a seed set outside a runtime isn't used up by the first one: every
    // later runtime starts its sequence from it again, so the eight draws are equal.
    Random::InitState(77);
    std::vector<float> first;
    {
        Runtime runtime;
        EXPECT_TRUE(Random::IsSeeded());
        first = Draws(8);
    }
    Runtime again;
    EXPECT_EQ(Random::Seed(), 77u);
    EXPECT_EQ(Draws(8), first);
}

TEST(RuntimeState, ANewRuntimeRendersItsLabelsAfreshWithTheDefaultFaces) {
    const std::string bold = TextRasterizer::FontPath(FontStyle::Bold);
    {
        Runtime first;
        TextRasterizer::SetFontPath(FontStyle::Regular, bold);
        TextRasterizer::Render({"Plushko", 20});
        // The same text and size again: the first call misses and fills the cache, the second
        // hits, which leaves one entry.
        TextRasterizer::Render({"Plushko", 20});
        EXPECT_EQ(TextRasterizer::CacheSize(), 1u);
        EXPECT_EQ(TextRasterizer::CacheHits(), 1u);
    }
    Runtime second;
    EXPECT_NE(TextRasterizer::FontPath(FontStyle::Regular), bold);
    EXPECT_EQ(TextRasterizer::CacheSize(), 0u);
    // The sum is zero only if both counters started afresh.
    EXPECT_EQ(TextRasterizer::CacheHits() + TextRasterizer::CacheMisses(), 0u);
    TextRasterizer::Render({"Plushko", 20});
    EXPECT_EQ(TextRasterizer::CacheMisses(), 1u);
}

TEST(RuntimeState, ARestartedProgramForgetsWhatWasKeptForTheNextRuntime) {
    Screen::SetSize(320, 240);
    // Drops the size set just above before a runtime can take it over.
    ProcessState::ResetAll();
    Runtime runtime;
    EXPECT_EQ(Screen::Width(), 1080);
}

} // namespace
} // namespace Engine
