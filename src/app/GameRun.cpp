#include "app/GameRun.h"

#include <cstdio>

#include "app/Autoplay.h"
#include "app/Boot.h"
#include "app/Report.h"
#include "app/Showcase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "services/StorageModule.h"

namespace Plushko::App {

GameRun::GameRun() = default;
GameRun::~GameRun() = default;

std::optional<int> GameRun::Start(int argc, const char* const* argv) {
    auto parsed = ParseOptions(argc, argv);
    if (auto* code = std::get_if<int>(&parsed)) return *code;
    _options = std::get<Options>(parsed);
    // Without a display the video library would still "open" an invisible window and play on unseen.
    if (!_options.headless && !Engine::Window::DisplayAvailable()) {
        std::fprintf(stderr, "plushko: there is no display to open a window on; run with --headless, or "
                             "in a virtual display: xvfb-run -a plushko ...\n");
        return 2;
    }
    if (_options.headless && !_options.frames && !_options.seconds && !_options.autoplay)
        std::fprintf(stderr, "plushko: a headless run without --frames, --seconds or --autoplay runs until "
                             "interrupted (Ctrl+C)\n");

    std::string error;
    if (!ApplyOptions(_options, error)) {
        std::fprintf(stderr, "plushko: %s\n", error.c_str());
        return 2;
    }
    Engine::Debug::AddSink(std::make_shared<Engine::ConsoleSink>(_options.verbose));

    _runtime = std::make_unique<Engine::Runtime>();
    const SceneBuilder& build = _options.scene == "showcase"   ? SceneBuilder(BuildShowcase)
                                : _options.scene == "services" ? SceneBuilder(BuildServiceTest)
                                                               : DefaultSceneBuilder();
    if (!build(_runtime->GetScene())) return 2;
    if (!_options.report.empty()) _recorder = AttachRecorder(_runtime->GetScene());
    if (_options.autoplay)
        _bot = AttachAutoplay(_runtime->GetScene(), {*_options.autoplay, 0, _options.screenshotDir,
                                                     _options.videoAccept, _options.seed.value_or(0)});

    _startFrame = Engine::Time::FrameCount();
    _stop = [this] {
        if (_options.frames && Engine::Time::FrameCount() - _startFrame >= *_options.frames) return true;
        if (_options.seconds && Engine::Time::UnscaledTimeSinceStart() + 1e-9 >= *_options.seconds)
            return true;
        return false;
    };
    return std::nullopt;
}

int GameRun::Finish() {
    if (_finished || !_runtime) return 0;
    _finished = true;
    int status = 0;
    if (!_options.screenshot.empty() && !Engine::Screenshot::WritePng(_options.screenshot)) {
        std::fprintf(stderr, "plushko: could not write the screenshot '%s'\n", _options.screenshot.c_str());
        status = 1;
    }
    _runtime->NotifyQuit();
    if (VelvetineCore::StorageModule::HasUnsavedChanges()) {
        std::fprintf(stderr, "plushko: the progress of this run could not be saved (see the error above)\n");
        status = 1;
    }
    if (_recorder) {
        RunFacts facts;
        facts.frames = Engine::Time::FrameCount() - _startFrame;
        facts.simulatedSeconds = Engine::Time::UnscaledTimeSinceStart();
        facts.seed = _options.seed;
        if (_options.clock) facts.clock = Engine::Clock::FormatIso8601(*_options.clock);
        if (_bot) facts.autoplay = _bot->Summary();
        std::string error;
        if (!WriteReport(_options.report, BuildReport(*_recorder, facts), error)) {
            std::fprintf(stderr, "plushko: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}

// Sanitized builds free everything, so leak checks keep seeing the real teardown.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLUSHKO_REAL_TEARDOWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PLUSHKO_REAL_TEARDOWN 1
#endif
#endif
#if !defined(NDEBUG) && !defined(PLUSHKO_REAL_TEARDOWN)
#define PLUSHKO_REAL_TEARDOWN 1
#endif

bool GameRun::LeaveWorldToExit() {
#ifdef PLUSHKO_REAL_TEARDOWN
    return false;
#else
    // The scene's teardown writes nothing (no callbacks run in it); freeing some 14 k objects one by
    // one is a fifth of a short run. Saves, the report and the analytics writers (static, flushed at
    // exit as always) are done by then; a window, sound device or network request would still
    // need closing, so only a headless run without network takes this.
    if (!_finished || !_runtime || !Engine::Application::IsHeadless() || Engine::Network::Enabled())
        return false;
    static_cast<void>(_runtime.release());
    return true;
#endif
}

} // namespace Plushko::App
