#include "app/Drivers.h"

#include <SDL2/SDL.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiInput.h"

namespace Plushko::App {
namespace {
std::atomic<bool> gSignal{false};
extern "C" void OnSignal(int) {
    gSignal = true;
}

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
}
bool SignalReceived() {
    return gSignal;
}

void RunHeadless(Engine::Runtime& runtime, const Options& options, const StopCondition& stop) {
    while (!ShouldEnd(stop))
        runtime.Frame(options.dt);
}

namespace {
Engine::Vector2 ToScreen(SDL_Window* window, int x, int y) {
    // Window points to drawable pixels, origin moved to the bottom left.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    int dw = Engine::Screen::Width(), dh = Engine::Screen::Height();
    float sx = static_cast<float>(dw) / std::max(1, ww), sy = static_cast<float>(dh) / std::max(1, wh);
    return {x * sx, Engine::Screen::Height() - y * sy};
}
} // namespace

void DispatchEvent(const SDL_Event& e, Engine::Runtime& runtime, SDL_Window* window, bool& minimized) {
    switch (e.type) {
    case SDL_QUIT:
        Engine::Application::Quit();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            runtime.NotifyFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            runtime.NotifyFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!minimized) runtime.NotifyPause(true);
            minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (minimized) runtime.NotifyPause(false);
            minimized = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Engine::RenderSystem::Get().SyncWindowSize();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            Engine::Input::SetPointer(true, ToScreen(window, e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            Engine::Input::SetPointer(false, ToScreen(window, e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            Engine::Input::MovePointer(ToScreen(window, e.motion.x, e.motion.y));
        break;
    case SDL_TEXTINPUT:
        Engine::UiInput::TypeText(e.text.text);
        break;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
            Engine::UiInput::PressKey(Engine::UiKey::Backspace);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            Engine::UiInput::PressKey(Engine::UiKey::Return);
            break;
        case SDLK_ESCAPE:
            Engine::UiInput::PressKey(Engine::UiKey::Escape);
            break;
        default:
            break;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        Engine::Vector2 p{e.tfinger.x * Engine::Screen::Width(),
                          (1 - e.tfinger.y) * Engine::Screen::Height()};
        if (e.type == SDL_FINGERMOTION)
            Engine::Input::MovePointer(p);
        else
            Engine::Input::SetPointer(e.type == SDL_FINGERDOWN, p);
        break;
    }
    default:
        break;
    }
}

bool RunWindowed(Engine::Runtime& runtime, const Options& options, const StopCondition& stop) {
    (void)options;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Engine::Debug::LogWarning(std::string("No window could be opened: ") + SDL_GetError());
        return false;
    }
    SDL_DisplayMode mode{};
    int height = 960;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0)
        height = std::min(1280, static_cast<int>(mode.h * 0.85));
    int width = height * 9 / 16;
    SDL_Window* window = SDL_CreateWindow("Plushko", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Engine::Debug::LogWarning(std::string("No window could be opened: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    Engine::RenderSystem& render = Engine::RenderSystem::Get();
    if (!render.AttachWindow(window)) {
        Engine::Debug::LogWarning(std::string("The window has no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    auto updateSize = [&] { render.SyncWindowSize(); };
    updateSize();

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool minimized = false;
    while (!ShouldEnd(stop)) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            DispatchEvent(e, runtime, window, minimized);
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        runtime.Frame(dt);
        // Frame pacing for drivers without vsync, and while minimised.
        int fps = Engine::Application::TargetFrameRate() > 0 ? Engine::Application::TargetFrameRate() : 60;
        auto budget = std::chrono::duration<double>(1.0 / fps);
        auto spent = Clock::now() - now;
        if (minimized) budget = std::chrono::duration<double>(0.1);
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    render.DetachWindow();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return true;
}

} // namespace Plushko::App
