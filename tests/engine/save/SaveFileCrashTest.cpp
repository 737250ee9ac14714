// A writer killed with SIGKILL at random moments, again and again, always leaves a save that opens
// cleanly and holds one complete generation of values.
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"

using Engine::SaveFile;

namespace {

constexpr int KeyCount = 40;

// Appended, not literal + string: GCC 12 misreads that in Release (-Wrestrict).
std::string Key(int k) {
    return std::string("k").append(std::to_string(k));
}

// Child: every generation writes the same number under every key, flushes and reports it.
[[noreturn]] void WriteForever(const std::filesystem::path& file, int reportFd) {
    auto save = SaveFile::OpenAt(file);
    int64_t generation = save->Load<int64_t>("k0", 0);
    std::vector<std::string> padding(50, std::string(40, 'p'));
    for (;;) {
        ++generation;
        for (int k = 0; k < KeyCount; ++k)
            save->Save<int64_t>(Key(k), generation);
        padding[static_cast<size_t>(generation % 50)] = std::to_string(generation);
        save->Save<std::vector<std::string>>("padding", padding);
        if (!save->Sync()) _exit(3);
        if (::write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
    }
}

TEST(SaveFileCrashTest, KilledWritersAlwaysLeaveOneWholeGeneration) {
    SaveTest::TempDir dir;
    const auto file = dir / "plushko.es3";
    std::mt19937 rng(2024);
    int64_t lastSeen = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            WriteForever(file, fds[1]);
        }
        ::close(fds[1]);
        // Let it finish at least one flush, then kill it somewhere inside a later one.
        int64_t reported = 0;
        ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        ::usleep(rng() % 3000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        int64_t value = 0;
        while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
            reported = value;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer failed on its own";

        Engine::ScopedLogCapture log;
        auto save = SaveFile::OpenAt(file);
        EXPECT_EQ(log->CountLevel(Engine::LogLevel::Error), 0u);
        const int64_t generation = save->Load<int64_t>("k0", -1);
        EXPECT_GE(generation, reported) << "a reported flush is never lost";
        EXPECT_LE(generation, reported + 1) << "at most the flush in progress got through";
        EXPECT_GT(generation, lastSeen);
        for (int k = 1; k < KeyCount; ++k)
            ASSERT_EQ(save->Load<int64_t>(Key(k), -1), generation) << "a mix of generations";
        EXPECT_TRUE(SaveTest::DamagedCopies(file).empty());
        lastSeen = generation;
    }
}

} // namespace
