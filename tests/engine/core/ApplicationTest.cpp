/*
 * Opens links through a fake xdg-open put first in PATH, then polls /proc until this process has
 * no zombie children left. PATH and the headless flag belong to the whole process, so both are put
 * back before the wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/core/Application.h"

namespace {
namespace fs = std::filesystem;

// Children of this process that ended and were never reaped.
int Zombies() {
    int count = 0;
    const std::string parent = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries that are not processes have no stat file, and a process can end during the scan;
        // both are skipped.
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid ..."; the name may hold spaces, so read after its last ')'.
        auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        count += state == "Z" && ppid == parent;
    }
    return count;
}

TEST(Application, OpenedLinksLeaveNoZombies) {
    char pattern[] = "/tmp/plushko-open-XXXXXX";
    const fs::path bin = mkdtemp(pattern);
    {
        // The inner scope closes the file before it is run, since Linux can refuse to execute a
        // file still open for writing.
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nexit 0\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    Engine::Application::SetHeadless(false);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Engine::Application::OpenURL("https://example.org/" + std::to_string(i)));
    Engine::Application::SetHeadless(true);
    ::setenv("PATH", oldPath.c_str(), 1);
    // Starting at -1 makes the loop look at least once; it allows about 2 s (100 * 20 ms).
    int zombies = -1;
    for (int attempt = 0; attempt < 100 && zombies != 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        zombies = Zombies();
    }
    EXPECT_EQ(zombies, 0);
    fs::remove_all(bin);
}

} // namespace
