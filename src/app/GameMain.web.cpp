// The program in a browser page. The page mounts the data folder on its persistent storage
// (IndexedDB) and loads it, then calls PlushkoStart; from there the browser drives one frame per
// animation frame, and the run's end (the bot's dives, a quit) is reported back to the page.
#include "app/GameMain.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Drivers.h"
#include "app/GameRun.h"
#include "app/Report.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Window.h"
#include "engine/save/PersistentStorage.h"

extern "C" void plushko_keep_page_functions();

namespace Plushko::App {
namespace {
constexpr const char* DataFolder = "/plushko";
constexpr const char* ReportFile = "/tmp/plushko-report.json";
// Side files that no durable write announces reach storage at least this often.
constexpr double FlushEverySeconds = 10;

struct BrowserGame {
    std::vector<std::string> args;
    GameRun run;
    Engine::Window window;
    bool running = false; // between the first frame's set-up and the run's end
    bool hidden = false;
    double lastFrame = 0;
    double lastFlush = 0;
    bool firstFrame = true;
    // A bot's run is a repeatable run, as on the command line: every frame one fixed step of game
    // time, whatever the display's pace or a slow frame would make of real time.
    bool fixedStep = false;
    std::vector<double> diveFrameMs; // the work of each frame while a dive runs
    RunRecorder::Counters shown{};   // what the page was last told
    std::string shownScreen;
};
BrowserGame* gGame = nullptr;

std::string ReadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * (values.size() - 1))];
}

void Finish() {
    BrowserGame& game = *gGame;
    emscripten_cancel_main_loop();
    game.running = false;
    const int status = game.run.Finish();
    Engine::PersistentStorage::Changed();
    Engine::PersistentStorage::FlushChanged();
    const std::string report = game.run.GetOptions().report.empty() ? "" : ReadText(ReportFile);
    double mean = 0;
    for (double ms : game.diveFrameMs)
        mean += ms / static_cast<double>(game.diveFrameMs.size());
    const double p95 = Percentile(game.diveFrameMs, 0.95);
    const double most = Percentile(game.diveFrameMs, 1.0);
    EM_ASM(
        {
            if (Module.plushkoFinished)
                Module.plushkoFinished($0, UTF8ToString($1), {frames : $2, mean : $3, p95 : $4, max : $5});
        },
        status, report.c_str(), static_cast<int>(game.diveFrameMs.size()), mean, p95, most);
}

void Frame() {
    BrowserGame& game = *gGame;
    Engine::Runtime& runtime = game.run.Runtime();
    game.window.PumpEvents(runtime);
    const double start = emscripten_get_now();
    const float dt =
        game.fixedStep ? game.run.GetOptions().dt : static_cast<float>((start - game.lastFrame) / 1000.0);
    game.lastFrame = start;
    runtime.Frame(dt);
    const double work = emscripten_get_now() - start;
    if (RunRecorder* recorder = game.run.Recorder()) {
        std::string screen = recorder->CurrentScreenName();
        if (screen == "ScoreUI") game.diveFrameMs.push_back(work);
        // The page (and a test driving it by touch) sees the dives as they happen.
        const RunRecorder::Counters& count = recorder->Count();
        if (screen != game.shownScreen || count.dives != game.shown.dives ||
            count.divesFinished != game.shown.divesFinished || count.toysCaught != game.shown.toysCaught) {
            game.shown = count;
            game.shownScreen = std::move(screen);
            EM_ASM(
                {
                    if (window.plushko)
                        window.plushko.progress =
                            ({screen : UTF8ToString($0), dives : $1, divesFinished : $2, toysCaught : $3});
                },
                game.shownScreen.c_str(), count.dives, count.divesFinished, count.toysCaught);
        }
    }
    if (game.firstFrame) {
        game.firstFrame = false;
        EM_ASM({
            if (Module.plushkoFirstFrame) Module.plushkoFirstFrame();
        });
    }
    if (start - game.lastFlush > FlushEverySeconds * 1000) {
        game.lastFlush = start;
        Engine::PersistentStorage::Changed();
    }
    Engine::PersistentStorage::FlushChanged();
    const StopCondition& stop = game.run.Stop();
    if (Engine::Application::QuitRequested() || (stop && stop())) Finish();
}

// Straight into storage, in a transaction started before this returns: a hidden page may be frozen
// or closed before a copy that first reads storage gets to writing. The next regular flush also
// carries removals.
void FlushNow() {
    Engine::PersistentStorage::Changed();
    EM_ASM({
        if (Module.plushkoFlushNow) Module.plushkoFlushNow();
    });
}

// A hidden page is a paused application: the offline bookkeeping and the save run now, and the save
// goes to storage before the browser may freeze or close the page.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!gGame || !gGame->running) return EM_FALSE;
    const bool hidden = event->hidden != 0;
    if (hidden != gGame->hidden) {
        gGame->hidden = hidden;
        gGame->run.Runtime().NotifyPause(hidden);
        if (hidden) FlushNow();
        // Time away is not a frame's time.
        gGame->lastFrame = emscripten_get_now();
    }
    return EM_FALSE;
}

void Fail(int status) {
    EM_ASM(
        {
            if (Module.plushkoFinished) Module.plushkoFinished($0, "", null);
        },
        status);
}

} // namespace

int GameMain(int argc, const char* const* argv) {
    plushko_keep_page_functions();
    gGame = new BrowserGame;
    gGame->args.assign(argv, argv + argc);
    if (gGame->args.empty()) gGame->args.push_back("plushko");
    // The page's data folder; the page keeps it in IndexedDB.
    gGame->args.insert(gGame->args.begin() + 1, {"--data-dir", DataFolder});
    auto& args = gGame->args;
    const bool autoplay = std::find(args.begin(), args.end(), "--autoplay") != args.end();
    // Every run keeps the recorder that tells the page its dives; the report is read when the bot ends.
    args.insert(args.begin() + 1, {"--report", ReportFile});
    if (autoplay) {
        gGame->fixedStep = true;
        // Like a headless run: no network (the page passes no --network), so no answer's timing can
        // change the run.
        if (std::find(args.begin(), args.end(), "--network") == args.end())
            args.insert(args.begin() + 1, {"--network", "off"});
    }
    EM_ASM(
        {
            if (Module.plushkoMountStorage)
                Module.plushkoMountStorage(UTF8ToString($0));
            else
                Module.ccall('PlushkoStart', null, [], []);
        },
        DataFolder);
    return 0;
}

} // namespace Plushko::App

using namespace Plushko::App;

extern "C" EMSCRIPTEN_KEEPALIVE void PlushkoStart() {
    if (!gGame) return;
    std::vector<const char*> argv;
    for (const auto& arg : gGame->args)
        argv.push_back(arg.c_str());
    if (auto code = gGame->run.Start(static_cast<int>(argv.size()), argv.data())) {
        Fail(*code);
        return;
    }
    if (!gGame->window.Open("Plushko")) {
        Fail(1);
        return;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    gGame->lastFrame = gGame->lastFlush = emscripten_get_now();
    gGame->running = true;
    emscripten_set_main_loop(Frame, 0, EM_FALSE);
}

// The page is going away (reload, close, navigation): paused, saved and flushed as when hidden.
extern "C" EMSCRIPTEN_KEEPALIVE void PlushkoPageHide() {
    if (!gGame || !gGame->running) return;
    if (!gGame->hidden) {
        gGame->hidden = true;
        gGame->run.Runtime().NotifyPause(true);
    }
    FlushNow();
}
