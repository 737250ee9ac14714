// The window's size and place beside the save: kept across runs, written whole, and a damaged,
// strange or hostile file ignored without a hang.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/WindowState.h"
#include "engine/core/Application.h"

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

} // namespace
