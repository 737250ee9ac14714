#include "app/Drivers.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/WindowIcon.h"
#include "app/WindowState.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Window.h"

namespace Plushko::App {
namespace {
std::atomic<bool> gSignal{false};
extern "C" void OnSignal(int) {
    gSignal = true;
}

// For the start-up benchmark: the monotonic clock (ns) when the first frame is done, written to the
// file PLUSHKO_FIRST_FRAME_STAMP names, so exec to first frame is measured apart from the teardown.
void StampFirstFrame() {
    static bool stamped = false;
    if (stamped) return;
    stamped = true;
    const char* path = std::getenv("PLUSHKO_FIRST_FRAME_STAMP");
    if (!path || !*path) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(file);
    }
}

constexpr const char* WindowTitle = "Plushko";
constexpr int WindowIconSize = 128;

bool ShouldEnd(const StopCondition& stop) {
    return gSignal || Engine::Application::QuitRequested() || (stop && stop());
}
} // namespace

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A closed terminal ends the run like any other request to stop: saved, not lost.
    sigaction(SIGHUP, &sa, nullptr);
}
bool SignalReceived() {
    return gSignal;
}

void RunHeadless(Engine::Runtime& runtime, const Options& options, const StopCondition& stop) {
    while (!ShouldEnd(stop)) {
        runtime.Frame(options.dt);
        StampFirstFrame();
    }
}

bool RunWindowed(Engine::Runtime& runtime, const Options& options, const StopCondition& stop) {
    Engine::Window window;
    const std::string dataDir = Engine::Application::PersistentDataPath();
    // A size asked for on the command line wins over where the window was left.
    const auto [width, height] = options.size.value_or(std::pair{0, 0});
    if (!window.Open(WindowTitle, LoadWindowPlacement(dataDir), width, height)) return false;
    window.SetIcon(WindowIconSize, WindowIconSize, PaintWindowIcon(WindowIconSize));
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!ShouldEnd(stop)) {
        window.PumpEvents(runtime);
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        runtime.Frame(dt);
        StampFirstFrame();
        // Frame pacing for drivers without vsync, and while minimised.
        int fps = Engine::Application::TargetFrameRate() > 0 ? Engine::Application::TargetFrameRate() : 60;
        auto budget = std::chrono::duration<double>(1.0 / fps);
        auto spent = Clock::now() - now;
        if (window.Minimized()) budget = std::chrono::duration<double>(0.1);
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    std::string error;
    if (!SaveWindowPlacement(dataDir, window.Placement(), error))
        Engine::Debug::LogWarning(std::string(WindowStateLog) + error);
    window.Close();
    return true;
}

} // namespace Plushko::App
