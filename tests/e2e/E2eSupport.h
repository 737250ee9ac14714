#pragma once
// Runs the real game binary as a subprocess on its own data folder and reads what it left behind:
// the save file, the report and the screenshot.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace E2e {

namespace fs = std::filesystem;

struct Run {
    int status = -1; // exit status, -1 when it did not exit by itself
    std::string output;
};

// A fresh, empty folder for one test, removed again when the test's fixture ends.
class TempFolder {
public:
    explicit TempFolder(const std::string& name) {
        _path = fs::temp_directory_path() / ("plushko-e2e-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return (_path / name).string(); }

private:
    fs::path _path;
};

// The binary with these arguments, output captured; killed after `timeoutSeconds` of wall time so a
// stuck run fails the test instead of hanging it.
inline Run RunGame(const std::vector<std::string>& args, const std::string& outputFile,
                   int timeoutSeconds = 600) {
    std::vector<std::string> all{PLUSHKO_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    Run run;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.output = "could not start " + all[0];
        return run;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int st = 0;
    while (waitpid(pid, &st, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
            st = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(outputFile);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    run.status = (st != -1 && WIFEXITED(st)) ? WEXITSTATUS(st) : -1;
    return run;
}

inline nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

// The save file of a data folder: key -> {"type", "value"}.
inline nlohmann::json ReadSave(const std::string& dataDir) {
    return ReadJson(dataDir + "/plushko.es3");
}

// The stored value of `key`, or `fallback` when the key is absent (the game's default).
inline nlohmann::json Saved(const nlohmann::json& save, const std::string& key,
                            nlohmann::json fallback = nullptr) {
    if (!save.is_object() || !save.contains(key)) return fallback;
    return save.at(key).at("value");
}

// 100 ns ticks since the start of year 1, as the save file stores instants, to a --clock value.
inline std::string TicksToIso(int64_t ticks) {
    constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    std::time_t seconds = static_cast<std::time_t>((ticks - UnixEpochTicks) / 10'000'000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

} // namespace E2e
