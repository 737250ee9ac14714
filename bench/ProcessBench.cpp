// The game binary as a user runs it, headless with the network off: a 12-dive autoplay and the start
// to the first idle frame, each a whole process (exec, start-up, play, teardown). Reports the peak
// resident size and, over the iterations, how much slower the slowest run was than the fastest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

PlushkoBench::ChildRun RunGame(std::vector<std::string> args) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("plushko-bench-process-" + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(dir);
    args.insert(args.begin(), PLUSHKO_BINARY);
    for (const char* a : {"--headless", "--network", "off", "--data-dir"})
        args.emplace_back(a);
    args.push_back(dir);
    return PlushkoBench::RunChild(std::move(args));
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
    std::vector<double> times;
    long peak = 0;
    for (auto _ : state) {
        PlushkoBench::ChildRun run = RunGame(args);
        if (run.status != 0) {
            state.SkipWithError("the game did not exit cleanly");
            return;
        }
        state.SetIterationTime(run.wall);
        times.push_back(run.wall);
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
