// What the data folder holds besides the save: a second copy of the game, and FIFOs or links where
// the side files belong. Each ends in a clear line and a normal exit, never a hang or a lost run.
#include "E2eSupport.h"

#include <signal.h>
#include <sys/stat.h>

using nlohmann::json;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every entry of a folder with its size and modification time, to tell that nothing was written.
std::map<std::string, std::pair<uintmax_t, int64_t>> Listing(const E2e::fs::path& dir) {
    std::map<std::string, std::pair<uintmax_t, int64_t>> out;
    for (const auto& entry : E2e::fs::directory_iterator(dir)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        out[entry.path().filename().string()] = {static_cast<uintmax_t>(st.st_size),
                                                 st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
    }
    return out;
}

TEST(DataFolder, ASecondCopyOnTheSameFolderSaysWhoHoldsItAndWritesNothing) {
    E2e::TempFolder t("lock");
    const std::string data = t / "data";
    // A first run leaves a save behind; a second one then plays on until it is told to stop.
    ASSERT_EQ(E2e::RunGame({"--headless", "--autoplay", "1", "--data-dir", data}, t / "first.txt").status, 0);
    std::vector<std::string> args{PLUSHKO_BINARY, "--headless", "--data-dir", data};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string holderOut = t / "holder.txt";
    posix_spawn_file_actions_addopen(&actions, 1, holderOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t holder = 0;
    ASSERT_EQ(posix_spawn(&holder, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Wait (bounded) until the holder has taken the folder.
    const std::string pid = std::to_string(holder);
    for (int i = 0; i < 3000 && ReadAll(data + "/plushko.lock") != pid + "\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(ReadAll(data + "/plushko.lock"), pid + "\n");

    // The holder is frozen meanwhile (its lock stays), so any change to the folder is the second's.
    ASSERT_EQ(::kill(holder, SIGSTOP), 0);
    const auto before = Listing(data);
    E2e::Run second =
        E2e::RunGame({"--headless", "--autoplay", "2", "--data-dir", data}, t / "second.txt", 120);
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.status, -1) << "it ended by itself";
    EXPECT_EQ(std::count(second.output.begin(), second.output.end(), '\n'), 1) << second.output;
    EXPECT_NE(second.output.find("is in use by another copy of the game (process " + pid + ")"),
              std::string::npos)
        << second.output;
    EXPECT_EQ(Listing(data), before) << "the second copy wrote nothing";

    ::kill(holder, SIGCONT);
    ::kill(holder, SIGTERM);
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(holderOut);
    // Once the holder is gone the folder is free again.
    EXPECT_EQ(E2e::RunGame({"--headless", "--frames", "2", "--data-dir", data}, t / "third.txt").status, 0);
}

TEST(DataFolder, FifosAndLinksAtTheAnalyticsLogsNeitherHangTheGameNorAreWrittenThrough) {
    E2e::TempFolder t("sidefiles");
    const std::string data = t / "data";
    E2e::fs::create_directories(data);
    const std::string victim = t / "outside.txt";
    std::ofstream(victim) << "kept\n";
    ASSERT_EQ(::mkfifo((data + "/analytics_service.jsonl").c_str(), 0600), 0);
    E2e::fs::create_symlink(victim, data + "/engine_analytics.jsonl");

    E2e::Run run = E2e::RunGame(
        {"--headless", "--autoplay", "2", "--seed", "3", "--data-dir", data, "--report", t / "report.json"},
        t / "out.txt", 120);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("analytics_service.jsonl (it is not a regular file)"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("engine_analytics.jsonl (it is a symbolic link"), std::string::npos)
        << run.output;
    EXPECT_EQ(ReadAll(victim), "kept\n");
    EXPECT_EQ(E2e::ReadJson(t / "report.json")["divesFinished"], 2);
    EXPECT_TRUE(E2e::Saved(E2e::ReadSave(data), "Money").is_number()) << "the run's progress was saved";
}

} // namespace
