#include "app/GameMain.h"

#include <cstdio>

#include "app/Autoplay.h"
#include "app/Boot.h"
#include "app/Drivers.h"
#include "app/Report.h"
#include "app/Showcase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Screenshot.h"
#include "services/StorageModule.h"

namespace Plushko::App {

int GameMain(int argc, const char* const* argv) {
    auto parsed = ParseOptions(argc, argv);
    if (auto* code = std::get_if<int>(&parsed)) return *code;
    Options options = std::get<Options>(parsed);

    std::string error;
    if (!ApplyOptions(options, error)) {
        std::fprintf(stderr, "plushko: %s\n", error.c_str());
        return 2;
    }
    Engine::Debug::AddSink(std::make_shared<Engine::ConsoleSink>(options.verbose));
    InstallSignalHandlers();

    Engine::Runtime runtime;
    const SceneBuilder& build =
        options.scene == "showcase" ? SceneBuilder(BuildShowcase) : DefaultSceneBuilder();
    if (!build(runtime.GetScene())) return 2;
    RunRecorder* recorder = options.report.empty() ? nullptr : AttachRecorder(runtime.GetScene());
    Autoplay* bot = nullptr;
    if (options.autoplay)
        bot = AttachAutoplay(runtime.GetScene(), {*options.autoplay, 0, options.screenshotDir});

    uint64_t startFrame = Engine::Time::FrameCount();
    StopCondition stop = [&] {
        if (options.frames && Engine::Time::FrameCount() - startFrame >= *options.frames) return true;
        if (options.seconds && Engine::Time::UnscaledTimeSinceStart() + 1e-9 >= *options.seconds) return true;
        return false;
    };
    bool ran = false;
    // A stop asked for while the world was being built ends the run before its first frame.
    if (SignalReceived()) ran = true;
    if (!ran && !options.headless) ran = RunWindowed(runtime, options, stop);
    if (!ran) {
        if (!options.headless) Engine::Debug::LogWarning("Running headless: no display is available.");
        Engine::Application::SetHeadless(true);
        RunHeadless(runtime, options, stop);
    }
    int status = 0;
    if (!options.screenshot.empty() && !Engine::Screenshot::WritePng(options.screenshot)) {
        std::fprintf(stderr, "plushko: could not write the screenshot '%s'\n", options.screenshot.c_str());
        status = 1;
    }
    runtime.NotifyQuit();
    if (VelvetineCore::StorageModule::HasUnsavedChanges()) {
        std::fprintf(stderr, "plushko: the progress of this run could not be saved (see the error above)\n");
        status = 1;
    }
    if (recorder) {
        RunFacts facts;
        facts.frames = Engine::Time::FrameCount() - startFrame;
        facts.simulatedSeconds = Engine::Time::UnscaledTimeSinceStart();
        facts.seed = options.seed;
        if (options.clock) facts.clock = Engine::Clock::FormatIso8601(*options.clock);
        if (bot) facts.autoplay = bot->Summary();
        if (!WriteReport(options.report, BuildReport(*recorder, facts), error)) {
            std::fprintf(stderr, "plushko: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}

} // namespace Plushko::App
