// The game binary as a user runs it, headless with the network off: a 12-dive autoplay and the start
// to the first idle frame, each a whole process (exec, start-up, play, teardown). Reports the peak
// resident size and, over the iterations, how much slower the slowest run was than the fastest.
// The start-up runs in turns with an empty SDL2 start (video and audio on the dummy drivers) and
// reports the ratio, and reads the moment the game's first frame was done (PLUSHKO_FIRST_FRAME_STAMP)
// to report exec to first frame apart from exec to exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

// PLUSHKO_BENCH_GAME names another build of the game to run in its place (an older one, to compare
// on the same cores against the same empty SDL2 start).
std::string GameBinary() {
    const char* other = std::getenv("PLUSHKO_BENCH_GAME");
    return other && *other ? other : PLUSHKO_BINARY;
}

PlushkoBench::ChildRun RunGame(std::vector<std::string> args) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("plushko-bench-process-" + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(dir);
    args.insert(args.begin(), GameBinary());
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

double Mean(const std::vector<double>& values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2) return upper;
    return (upper + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle))) /
           2;
}

void BM_StartToFirstIdleProcess(benchmark::State& state) {
    const std::string stamp =
        (std::filesystem::temp_directory_path() / ("plushko-bench-first-frame-" + std::to_string(getpid())))
            .string();
    setenv("PLUSHKO_FIRST_FRAME_STAMP", stamp.c_str(), 1);
    std::vector<double> exits, firstFrames, sdlInits;
    long peak = 0;
    for (auto _ : state) {
        std::filesystem::remove(stamp);
        const auto started = std::chrono::steady_clock::now();
        PlushkoBench::ChildRun run = RunGame({"--frames", "1"});
        long long stampNs = 0;
        std::ifstream(stamp) >> stampNs;
        PlushkoBench::ChildRun sdl = PlushkoBench::RunChild({PLUSHKO_EMPTY_SDL_INIT});
        if (run.status != 0 || sdl.status != 0 || stampNs == 0) {
            state.SkipWithError("the game or the empty SDL2 start did not exit cleanly");
            break;
        }
        const double startNs = static_cast<double>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count());
        state.SetIterationTime(run.wall);
        exits.push_back(run.wall);
        firstFrames.push_back((static_cast<double>(stampNs) - startNs) * 1e-9);
        sdlInits.push_back(sdl.wall);
        peak = std::max(peak, run.maxRssKb);
    }
    unsetenv("PLUSHKO_FIRST_FRAME_STAMP");
    std::filesystem::remove(stamp);
    if (exits.empty()) return;
    const auto [fastest, slowest] = std::minmax_element(exits.begin(), exits.end());
    state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024.0;
    state.counters["fastest_ms"] = *fastest * 1000;
    state.counters["slowest_over_fastest"] = *slowest / *fastest;
    // Medians: a loaded machine throws the odd run far out, and the two starts run in turns, so
    // both medians see the same moments.
    state.counters["first_frame_ms"] = Median(firstFrames) * 1000;
    state.counters["sdl_init_ms"] = Median(sdlInits) * 1000;
    state.counters["first_frame_mean_ms"] = Mean(firstFrames) * 1000;
    // The goal is the first frame within three empty SDL2 starts.
    state.counters["first_frame_vs_sdl_init"] = Median(firstFrames) / Median(sdlInits);
    state.counters["exit_vs_sdl_init"] = Median(exits) / Median(sdlInits);
}
BENCHMARK(BM_StartToFirstIdleProcess)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
