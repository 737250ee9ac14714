// The window's size and place beside the save: kept across runs, written whole, and a damaged,
// strange or hostile file ignored without a hang.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/WindowState.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/render/Window.h"

namespace fs = std::filesystem;
using Plushko::App::LoadWindowPlacement;
using Plushko::App::SaveWindowPlacement;
using Plushko::App::WindowStateFile;

namespace {

class WindowStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ProcessState::ResetAll();
        dir = fs::temp_directory_path() / ("plushko-window-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& text) { std::ofstream(dir / WindowStateFile, std::ios::binary) << text; }
    fs::path dir;
};

TEST_F(WindowStateTest, APlacementComesBackAsItWasLeftAndReplacesTheLastOneWhole) {
    EXPECT_FALSE(LoadWindowPlacement(dir)) << "no file yet: the default window";
    Engine::WindowPlacement p{-120, 45, 610, 1080, false, true};
    std::string error;
    ASSERT_TRUE(SaveWindowPlacement(dir, p, error)) << error;
    auto back = LoadWindowPlacement(dir);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, -120);
    EXPECT_EQ(back->y, 45);
    EXPECT_EQ(back->width, 610);
    EXPECT_EQ(back->height, 1080);
    EXPECT_FALSE(back->maximized);
    EXPECT_TRUE(back->fullscreen);

    p = {300, 200, 500, 900, true, false};
    ASSERT_TRUE(SaveWindowPlacement(dir, p, error)) << error;
    back = LoadWindowPlacement(dir);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 300);
    EXPECT_TRUE(back->maximized);
    EXPECT_FALSE(back->fullscreen);
    // Nothing else is left beside it (no temporary file, no backup), and the save is not touched.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        ++files;
        EXPECT_EQ(entry.path().filename(), WindowStateFile);
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(WindowStateTest, DamagedOrStrangeFilesAreIgnored) {
    const std::string cases[] = {
        "",
        "{",
        "[1,2,3]",
        "{\"x\": 1, \"y\": 2, \"width\": 300}",                                            // height missing
        "{\"x\": \"1\", \"y\": 2, \"width\": 300, \"height\": 400}",                       // a string
        "{\"x\": 1.5, \"y\": 2, \"width\": 300, \"height\": 400}",                         // not whole
        "{\"x\": 1, \"y\": 2, \"width\": 0, \"height\": 400}",                             // no size
        "{\"x\": 1, \"y\": 2, \"width\": 300, \"height\": -4}",                            // negative
        "{\"x\": 99999999999, \"y\": 2, \"width\": 300, \"height\": 400}",                 // far away
        "{\"x\": 1, \"y\": 2, \"width\": 300, \"height\": 400, \"fullscreen\": 1}",        // not a flag
        std::string(10000, ' ') + "{\"x\": 1, \"y\": 2, \"width\": 300, \"height\": 400}", // too large
    };
    for (const std::string& text : cases) {
        Write(text);
        EXPECT_FALSE(LoadWindowPlacement(dir)) << text.substr(0, 80);
    }
    // A good one after all that still reads.
    Write("{\"x\": 1, \"y\": 2, \"width\": 300, \"height\": 400}");
    EXPECT_TRUE(LoadWindowPlacement(dir));
}

TEST_F(WindowStateTest, AFifoOrAFolderInItsPlaceNeitherHangsNorBreaksTheNextSave) {
    const fs::path file = dir / WindowStateFile;
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_FALSE(LoadWindowPlacement(dir));
    // The next save puts a real file in its place.
    std::string error;
    ASSERT_TRUE(SaveWindowPlacement(dir, {0, 0, 400, 700, false, false}, error)) << error;
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(LoadWindowPlacement(dir));

    fs::remove(file);
    fs::create_directory(file);
    EXPECT_FALSE(LoadWindowPlacement(dir));
    EXPECT_FALSE(SaveWindowPlacement(dir, {0, 0, 400, 700, false, false}, error));
    EXPECT_FALSE(error.empty());
}

// The window itself, on SDL's display-less driver (one 1024x768 display): a kept placement that
// still shows is used as it is, one that does not comes back centred and no larger than the display.
TEST_F(WindowStateTest, TheWindowOpensWhereItWasLeftWhenThatStillShows) {
    // SDL reads its hints from the environment too; this program opens no other window.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    Engine::Runtime runtime;
    struct Case {
        Engine::WindowPlacement kept;
        int x, y, width, height; // what it opens as; x/y -1: centred
    };
    const Case cases[] = {
        {{40, 30, 400, 700, false, false}, 40, 30, 400, 700},
        {{900, 500, 500, 600, false, false}, 900, 500, 500, 600},  // mostly off, but grabbable
        {{5000, -4000, 400, 700, false, false}, -1, -1, 400, 700}, // on no display any more
        {{10, 10, 3000, 2000, false, false}, 10, 10, 1024, 768},   // larger than the display
        {{10, 10, 50, 50, false, false}, 10, 10, Engine::Window::MinWidth, Engine::Window::MinHeight},
    };
    for (const Case& c : cases) {
        Engine::Window window;
        if (!window.Open("Plushko", c.kept)) GTEST_SKIP() << "no dummy video driver";
        const Engine::WindowPlacement now = window.Placement();
        EXPECT_EQ(now.width, c.width) << c.kept.x;
        EXPECT_EQ(now.height, c.height) << c.kept.x;
        if (c.x >= 0) {
            EXPECT_EQ(now.x, c.x);
            EXPECT_EQ(now.y, c.y);
        } else {
            EXPECT_EQ(now.x, (1024 - c.width) / 2);
            EXPECT_EQ(now.y, (768 - c.height) / 2);
        }
        EXPECT_FALSE(now.fullscreen);
        window.Close();
    }
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_RENDER_DRIVER");
}

} // namespace
