// Plush Counter, a small app of the maker on VelvetineCore and VelvetineAudio.
//   plush_counter [--headless] [--data-dir DIR] [--frames N] [--probe URL] [--remote-config URL]
//                 [--demo] [--screenshot FILE.png]
// --demo plays the screen by itself (three taps, then a rewarded video watched to its end) and
// prints the count; with --headless it runs without a window or sound device.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include <engine/core/Application.h>
#include <engine/core/Log.h>
#include <engine/core/Runtime.h>
#include <engine/core/Scene.h>
#include <engine/net/Network.h>
#include <engine/render/Camera.h>
#include <engine/render/Screenshot.h>
#include <engine/render/Window.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/GraphicRaycaster.h>
#include <sdk/ads/AdNetwork.h>
#include <services/AdsProvider.h>
#include <services/AnalyticsProvider.h>
#include <services/BaseGameServicesProvider.h>
#include <services/InternetChecker.h>
#include <services/RemoteConfigProvider.h>
#include <services/ServiceProvider.h>

#include "CounterScreen.h"
#include "engine/core/Screen.h"

namespace {
// SIGINT and SIGTERM end the run like closing the window: the quit handlers write the save.
std::atomic<bool> gStop{false};
extern "C" void OnSignal(int) {
    gStop = true;
}

struct Options {
    bool headless = false;
    bool demo = false;
    long frames = 0;
    std::string dataDir;
    std::string probe = VelvetineCore::InternetChecker::DefaultURL;
    std::string remoteConfig;
    std::string screenshot;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string number;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--frames" && value(number)) {
            char* end = nullptr;
            options.frames = std::strtol(number.c_str(), &end, 10);
            if (*end || options.frames <= 0) return false;
        } else if (!((arg == "--data-dir" && value(options.dataDir)) ||
                     (arg == "--probe" && value(options.probe)) ||
                     (arg == "--remote-config" && value(options.remoteConfig)) ||
                     (arg == "--screenshot" && value(options.screenshot)))) {
            return false;
        }
    }
    return true;
}

// The platform's providers, then the locator, whose creation step opens storage and starts them.
// [start the locator]
void BuildServices(Engine::Scene& scene, const Options& options) {
    auto* internet =
        scene.CreateGameObject("InternetChecker")->AddComponent<VelvetineCore::InternetChecker>();
    internet->SetURL(options.probe);
    Sdk::AdNetworkSettings network;
    network.serverUrl = options.probe;
    network.rewardedVideo = {1, 0.5f, 3};
    auto* sdk = scene.CreateGameObject("AdNetwork")->AddComponent<Sdk::AdNetwork>();
    sdk->Configure(network);
    auto* ads = scene.CreateGameObject("AdsProvider")->AddComponent<VelvetineCore::AdsProvider>();
    ads->SetSettings({"counter-ios", "counter-android", true});
    ads->SetNetwork(sdk);
    auto* analytics =
        scene.CreateGameObject("AnalyticsProvider")->AddComponent<VelvetineCore::AnalyticsProvider>();
    auto* remote =
        scene.CreateGameObject("RemoteConfigProvider")->AddComponent<VelvetineCore::RemoteConfigProvider>();
    remote->SetAddress(options.remoteConfig);
    // No leaderboards here: the stub provider stands in.
    auto* games =
        scene.CreateGameObject("GameServices")->AddComponent<VelvetineCore::BaseGameServicesProvider>();
    scene.CreateGameObject("ServiceProvider")
        ->AddComponent<VelvetineCore::ServiceProvider>(analytics, ads, remote, games);
}
// [start the locator]

// Taps like a person: "+1" three times, then the video once it is ready, closing it when it may close.
class Demo : public Engine::Component {
public:
    PlushCounter::CounterScreen* screen = nullptr;
    Sdk::AdNetwork* network = nullptr;
    bool Done() const { return _done; }
    void Update() override {
        if (_done || !screen) return;
        ++_frames;
        if (_taps < 3 && _frames % 20 == 0 && screen->AddButton()->Click()) ++_taps;
        if (_taps == 3 && !_asked && screen->VideoButton()->Click()) _asked = true;
        if (Engine::Button* close = network ? network->CloseButton() : nullptr) close->Click();
        if (screen->VideosPaid() > 0 && !network->IsAdOpen()) _done = true;
    }

private:
    long _frames = 0;
    int _taps = 0;
    bool _asked = false;
    bool _done = false;
};
} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: plush_counter [--headless] [--data-dir DIR] [--frames N] [--probe URL] "
                             "[--remote-config URL] [--demo] [--screenshot FILE.png]\n");
        return 2;
    }
    if (!options.dataDir.empty()) Engine::Application::SetPersistentDataPath(options.dataDir);
    Engine::Application::SetHeadless(options.headless);
    Engine::Network::SetEnabled(true);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Engine::Debug::AddSink(std::make_shared<Engine::ConsoleSink>(false));
    if (options.headless) Engine::Screen::SetSize(540, 960);

    // [run the frames]
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.GetScene();
    BuildServices(scene, options);
    auto* camera = scene.CreateGameObject("Main Camera");
    camera->SetTag(Engine::Camera::MainCameraTag);
    camera->AddComponent<Engine::Camera>()->SetBackgroundColor(Engine::Color::FromHex(0x2a1040));
    auto* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    canvas->AddComponent<Engine::GraphicRaycaster>();
    auto* screen = PlushCounter::CounterScreen::Build(scene, canvas->GetTransform());
    Demo* demo = nullptr;
    if (options.demo) {
        demo = scene.CreateGameObject("Demo")->AddComponent<Demo>();
        demo->screen = screen;
        demo->network = scene.FindObjectOfType<Sdk::AdNetwork>();
    }

    // A demo ends when it is done; it gives up after a simulated minute.
    const long limit = options.frames ? options.frames : (options.demo ? 3600 : 0);
    Engine::Window window;
    if (!options.headless && !window.Open("Plush Counter")) return 1;
    for (long frame = 0; !Engine::Application::QuitRequested() && !gStop; ++frame) {
        if (limit && frame >= limit) break;
        if (demo && demo->Done()) break;
        if (!options.headless) window.PumpEvents(runtime);
        runtime.Frame(1.f / 60);
        if (!options.headless) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // [run the frames]
    int status = 0;
    if (!options.screenshot.empty() && !Engine::Screenshot::WritePng(options.screenshot)) status = 1;
    std::printf("count %d, bonus %d, videos paid %d\n", screen->Count(), screen->Bonus(),
                screen->VideosPaid());
    if (demo && !demo->Done()) {
        std::fprintf(stderr, "plush_counter: the demo did not finish (no video was paid)\n");
        status = 1;
    }
    runtime.NotifyQuit();
    window.Close();
    return status;
}
