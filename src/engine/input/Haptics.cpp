/*
 * Records each haptic request and, when a window is up, turns it into a rumble on one open game
 * controller. Play checks the switch, updates the count and history, and only then looks for a
 * device, so a run without one keeps the same record. The controller and its SDL subsystem are
 * opened lazily and released by Shutdown or with the runtime's state.
 */
#include "engine/input/Haptics.h"

#include <SDL.h>
#include <cstdint>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
struct Rumble {
    uint16_t low;  // the heavy, low-frequency motor
    uint16_t high; // the light, high-frequency motor
    uint32_t milliseconds;
};

Rumble RumbleFor(HapticType type) {
    switch (type) {
    case HapticType::Selection:
        return {0x0000, 0x3000, 20};
    case HapticType::Success:
        return {0x3000, 0x6000, 60};
    case HapticType::Warning:
        return {0x6000, 0x6000, 90};
    case HapticType::Failure:
        return {0x9000, 0xA000, 150};
    case HapticType::LightImpact:
        return {0x1800, 0x4000, 30};
    case HapticType::MediumImpact:
        return {0x5000, 0x7000, 50};
    case HapticType::HeavyImpact:
        return {0xC000, 0xFFFF, 80};
    }
    return {0, 0, 0};
}

// The runtime's switch and record, and the pad it rumbles (closed with the runtime).
struct HapticState : RuntimeState {
    bool enabled = true;
    std::vector<HapticType> history;
    size_t played = 0;
    bool subsystemOpened = false;
    // Set after one failed start of the subsystem; Controller then gives up at once, so the
    // warning is logged once and not on each Play.
    bool subsystemFailed = false;
    SDL_GameController* controller = nullptr;

    HapticState() = default;
    // A copy would close the same controller a second time.
    HapticState(const HapticState&) = delete;
    HapticState& operator=(const HapticState&) = delete;
    ~HapticState() override { Close(); }

    // Closes the controller before the subsystem it came from, and resets both so that a second
    // call, such as Shutdown followed by the destructor, does nothing.
    void Close() {
        if (controller) SDL_GameControllerClose(controller);
        controller = nullptr;
        if (subsystemOpened) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        subsystemOpened = false;
    }
};

HapticState& State() {
    return Runtime::State<HapticState>();
}

// Only a windowed run has a desktop to rumble for; the video subsystem is up exactly then.
bool CanUseDevices() {
    return !Application::IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

SDL_GameController* Controller() {
    HapticState& s = State();
    // A pad that was unplugged leaves a stale handle, which is closed so the search below can pick
    // another.
    if (s.controller && !SDL_GameControllerGetAttached(s.controller)) {
        SDL_GameControllerClose(s.controller);
        s.controller = nullptr;
    }
    if (s.controller) return s.controller;
    if (!s.subsystemOpened) {
        if (s.subsystemFailed) return nullptr;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            s.subsystemFailed = true;
            Debug::LogWarning(std::string("Haptics: no game controller support: ") + SDL_GetError());
            return nullptr;
        }
        s.subsystemOpened = true;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if ((s.controller = SDL_GameControllerOpen(i))) break;
    }
    return s.controller;
}

} // namespace

void Haptics::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool Haptics::IsEnabled() {
    return State().enabled;
}

void Haptics::Play(HapticType type) {
    HapticState& s = State();
    if (!s.enabled) return;
    ++s.played;
    // The 65th haptic drops the oldest, so history stays at 64 while played reaches 65.
    if (s.history.size() == HistoryLimit) s.history.erase(s.history.begin());
    s.history.push_back(type);
    if (!CanUseDevices()) return;
    if (SDL_GameController* controller = Controller()) {
        Rumble r = RumbleFor(type);
        // A controller without motors answers -1; there is nothing else to do for it.
        SDL_GameControllerRumble(controller, r.low, r.high, r.milliseconds);
    }
}

const std::vector<HapticType>& Haptics::History() {
    return State().history;
}
size_t Haptics::PlayedCount() {
    return State().played;
}
// Only looks at the handle, so it stays false until a Play has opened a controller.
bool Haptics::HasController() {
    return State().controller != nullptr;
}

void Haptics::Shutdown() {
    State().Close();
}

} // namespace Engine
