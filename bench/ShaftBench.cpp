// What a long shaft costs in real play: the mean climbing frame over a whole 12-dive autoplay on a
// 1,010-block and a 10,000-block shaft (the shipped content with only "blockCount" changed), in
// process, and the same two autoplays as whole processes run in turns. Each size is reported next
// to the short shaft measured in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ShaftContent.h"
#include "app/Autoplay.h"
#include "app/Report.h"
#include "core/Claw.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "support/Harness.h"

namespace {
using namespace Plushko;
using SteadyClock = std::chrono::steady_clock;

struct ClimbFigures {
    double seconds = 0; // summed over the climbing frames
    int frames = 0;
    std::vector<double> each;
    // The rest of the run, for telling where a long shaft costs: building the scene, every other
    // frame, and the teardown.
    double build = 0, otherFrames = 0, teardown = 0;
    int others = 0;
};

// A climbing frame starts with the claw on its way up at climbing speed, catching toys.
bool Climbing(const Claw& claw) {
    return claw.State() == Claw::ClawState::catching && claw.RollingUp().IsPlaying();
}

// One whole 12-dive autoplay (seed 1, fixed clock), timing only the frames that start climbing.
ClimbFigures PlayTwelveDives(int blocks, bool report) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("plushko-bench-shaft-data-" + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(dir);
    PlushkoTest::Harness::Config config;
    config.dataDir = dir;
    config.seed = 1;
    config.clock = Engine::Clock::ParseIso8601("2026-01-01T00:00:00Z");
    config.content = PlushkoBench::ShaftContent(blocks);
    ClimbFigures out;
    const auto built = SteadyClock::now();
    auto owned = std::make_unique<PlushkoTest::Harness>(config);
    PlushkoTest::Harness& game = *owned;
    out.build = std::chrono::duration<double>(SteadyClock::now() - built).count();
    if (!game.Started()) return out;
    if (report) App::AttachRecorder(game.Scene());
    App::Autoplay* bot = App::AttachAutoplay(game.Scene(), {12, 0, "", {}, 0});
    const Claw* claw = game.Scene().FindObjectOfType<Claw>(true);
    out.each.reserve(20000);
    while (!Engine::Application::QuitRequested() && !bot->SafetyCapHit()) {
        if (claw && Climbing(*claw)) {
            const auto start = SteadyClock::now();
            game.Runtime().Frame(config.dt);
            const double s = std::chrono::duration<double>(SteadyClock::now() - start).count();
            out.seconds += s;
            out.each.push_back(s);
            ++out.frames;
        } else {
            const auto start = SteadyClock::now();
            game.Runtime().Frame(config.dt);
            out.otherFrames += std::chrono::duration<double>(SteadyClock::now() - start).count();
            ++out.others;
        }
    }
    const auto down = SteadyClock::now();
    owned.reset();
    out.teardown = std::chrono::duration<double>(SteadyClock::now() - down).count();
    std::filesystem::remove_all(dir);
    return out;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Args: blocks, and 1 to run with the run recorder attached (as --report does). Manual time: the
// mean climbing frame of each autoplay; mean_us and median_us are over all of the run's. The long
// shaft reports its ratios to the last short-shaft run of the same kind.
void BM_AutoplayClimbFrames(benchmark::State& state) {
    const int blocks = static_cast<int>(state.range(0));
    const bool report = state.range(1) != 0;
    static std::map<bool, std::pair<double, double>> shortShaft; // mean, median per frame
    double seconds = 0;
    int frames = 0;
    std::vector<double> each;
    ClimbFigures last;
    for (auto _ : state) {
        ClimbFigures figures = PlayTwelveDives(blocks, report);
        if (figures.frames == 0) {
            state.SkipWithError("no climbing frame");
            return;
        }
        state.SetIterationTime(figures.seconds / figures.frames);
        seconds += figures.seconds;
        frames += figures.frames;
        each.insert(each.end(), figures.each.begin(), figures.each.end());
        last = std::move(figures);
    }
    // Over every autoplay of the run.
    const double mean = seconds / frames, median = Median(std::move(each));
    state.counters["climb_frames"] = last.frames;
    state.counters["mean_us"] = mean * 1e6;
    state.counters["build_ms"] = last.build * 1e3;
    state.counters["other_frames"] = last.others;
    state.counters["other_frame_us"] = last.others ? last.otherFrames / last.others * 1e6 : 0;
    state.counters["teardown_ms"] = last.teardown * 1e3;
    state.counters["median_us"] = median * 1e6;
    if (blocks == 1010) {
        shortShaft[report] = {mean, median};
    } else if (auto it = shortShaft.find(report); it != shortShaft.end()) {
        state.counters["mean_vs_1010"] = mean / it->second.first;
        state.counters["median_vs_1010"] = median / it->second.second;
    }
}
BENCHMARK(BM_AutoplayClimbFrames)
    ->Args({1010, 0})
    ->Args({10000, 0})
    ->Args({1010, 1})
    ->Args({10000, 1})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One 12-dive autoplay of the real binary on a shaft of that length.
PlushkoBench::ChildRun RunProcess(int blocks) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("plushko-bench-shaft-proc-" + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(dir);
    PlushkoBench::ChildRun run = PlushkoBench::RunChild(
        {PLUSHKO_BINARY, "--headless", "--network", "off", "--autoplay", "12", "--seed", "1", "--content",
         PlushkoBench::ShaftContent(blocks), "--data-dir", dir});
    std::filesystem::remove_all(dir);
    return run;
}

// Whole processes, 1,010 and 10,000 blocks in turns (one pair per iteration); medians of each and
// the long shaft's over the short one's. Manual time: the long shaft's wall time.
void BM_ShaftAutoplayProcess(benchmark::State& state) {
    std::vector<double> wall[2], cpu[2];
    long rss[2] = {0, 0};
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            PlushkoBench::ChildRun run = RunProcess(i == 0 ? 1010 : 10000);
            if (run.status != 0) {
                state.SkipWithError("the game did not exit cleanly");
                return;
            }
            wall[i].push_back(run.wall);
            cpu[i].push_back(run.cpu);
            rss[i] = std::max(rss[i], run.maxRssKb);
            if (i == 1) state.SetIterationTime(run.wall);
        }
    }
    const double w0 = Median(wall[0]), w1 = Median(wall[1]), c0 = Median(cpu[0]), c1 = Median(cpu[1]);
    state.counters["wall_1010_ms"] = w0 * 1000;
    state.counters["wall_10000_ms"] = w1 * 1000;
    state.counters["wall_ratio"] = w1 / w0;
    state.counters["cpu_1010_ms"] = c0 * 1000;
    state.counters["cpu_10000_ms"] = c1 * 1000;
    state.counters["cpu_ratio"] = c1 / c0;
    state.counters["rss_1010_mb"] = static_cast<double>(rss[0]) / 1024;
    state.counters["rss_10000_mb"] = static_cast<double>(rss[1]) / 1024;
}
BENCHMARK(BM_ShaftAutoplayProcess)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
