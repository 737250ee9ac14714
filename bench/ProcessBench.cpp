// The game binary as a user runs it, headless with the network off: a 12-dive autoplay and the start
// to the first idle frame, each a whole process (exec, start-up, play, teardown). Reports the peak
// resident size and, over the iterations, how much slower the slowest run was than the fastest.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Run {
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1;
};

Run RunGame(std::vector<std::string> args) {
    const std::string dir = (std::filesystem::temp_directory_path() / "plushko-bench-process").string();
    std::filesystem::remove_all(dir);
    args.insert(args.begin(), PLUSHKO_BINARY);
    for (const char* a : {"--headless", "--network", "off", "--data-dir"})
        args.emplace_back(a);
    args.push_back(dir);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    Run run;
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.maxRssKb = usage.ru_maxrss;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
    std::vector<double> times;
    long peak = 0;
    for (auto _ : state) {
        Run run = RunGame(args);
        if (run.status != 0) {
            state.SkipWithError("the game did not exit cleanly");
            return;
        }
        state.SetIterationTime(run.seconds);
        times.push_back(run.seconds);
        peak = std::max(peak, run.maxRssKb);
    }
    if (times.empty()) return;
    const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024.0;
    state.counters["fastest_ms"] = *fastest * 1000;
    state.counters["slowest_over_fastest"] = *slowest / *fastest;
}

void BM_Autoplay12Process(benchmark::State& state) {
    Measure(state, {"--autoplay", "12", "--seed", "1"});
}
BENCHMARK(BM_Autoplay12Process)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartToFirstIdleProcess(benchmark::State& state) {
    Measure(state, {"--frames", "1"});
}
BENCHMARK(BM_StartToFirstIdleProcess)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
