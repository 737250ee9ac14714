/*
 * Runs the renderer's window output from attach to detach without a display. The fixture makes a
 * 120x200 window, and the test attaches it, draws a red sprite and resizes the window between
 * frames. The screen size and the last frame must follow the window, and the frame count must
 * stand still after the detach.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "RenderFixture.h"
#include "engine/core/Screen.h"

using namespace Engine;
using RenderTest::Near;

namespace {

// The window path on SDL's display-less "dummy" video driver: attach, present, resize, detach.
struct WindowOutput : RenderTest::SceneFixture {
    SDL_Window* window = nullptr;
    void SetUp() override {
        SceneFixture::SetUp();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // SDL's own software renderer; no GL driver exists without a display.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // GTEST_SKIP returns from SetUp, but TearDown still runs, so window has to stay null until
        // it is created.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 120, 200, SDL_WINDOW_RESIZABLE);
        if (!window) GTEST_SKIP() << "no window: " << SDL_GetError();
    }
    void TearDown() override {
        // Detach while the window still exists. This also runs after a test that has already
        // detached.
        Render().DetachWindow();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        SceneFixture::TearDown();
    }
};

TEST_F(WindowOutput, FramesFollowTheWindowThroughResizes) {
    AddSprite("s", {0, 0, 0}, Color(1, 0, 0, 1), 2);
    ASSERT_TRUE(Render().AttachWindow(window));
    EXPECT_NE(Render().WindowRenderer(), nullptr);
    runtime->Frame(1 / 60.f);
    EXPECT_EQ(Render().FramesRendered(), 1u);
    EXPECT_EQ(Screen::Width(), 120);
    EXPECT_EQ(Screen::Height(), 200);
    // At 1x1 the centre is 1 / 2 = 0, so the pixel read below stays inside the frame.
    for (auto [w, h] : {std::pair{40, 20}, {1, 1}, {300, 90}}) {
        SDL_SetWindowSize(window, w, h);
        runtime->Frame(1 / 60.f);
        EXPECT_EQ(Screen::Width(), w);
        EXPECT_EQ(Screen::Height(), h);
        EXPECT_EQ(Render().LastFrame().Width(), Screen::Width());
        EXPECT_EQ(Render().LastFrame().Height(), Screen::Height());
        const Surface& f = Render().LastFrame();
        EXPECT_TRUE(Near(f.PixelAt(f.Width() / 2, f.Height() / 2), Color(1, 0, 0))) << w << "x" << h;
    }
    Render().DetachWindow();
    uint64_t frames = Render().FramesRendered();
    runtime->Frame(1 / 60.f);
    EXPECT_EQ(Render().FramesRendered(), frames); // nobody looks any more
}

} // namespace
