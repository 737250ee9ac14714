/*
 * Merges keyboard keys, pad buttons and the left stick into one queue of presses and releases plus
 * a table of what is held. HandleSdlEvent translates SDL events into Press, Release or SetStick
 * calls, and TakeEvents empties the queue. Press and Release are the only writers of the table, so
 * a change there always comes with an event. Keys and stick belong to the runtime, while the list
 * of open pads is shared by the whole process.
 */
#include "engine/input/Keyboard.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
// Count is not a key itself: as an index it would fall just past the end of held, so Press,
// Release and IsHeld turn it away first.
constexpr size_t KeyCount = static_cast<size_t>(Key::Count);

// The runtime's keys and stick.
struct State : RuntimeState {
    std::array<bool, KeyCount> held{};
    std::vector<KeyEvent> events;
    float stickX = 0, stickY = 0;
};
State& S() {
    return Runtime::State<State>();
}

// The open pads belong to the window, which closes them with its game-controller subsystem.
std::vector<SDL_GameController*>& Pads() {
    static std::vector<SDL_GameController*> pads;
    return pads;
}

bool& Held(Key key) {
    return S().held[static_cast<size_t>(key)];
}

// Relies on the order of the enumeration: everything from PadA up to Count, the stick directions
// included, counts as the pad's.
bool IsPadKey(Key key) {
    return key >= Key::PadA && key < Key::Count;
}

// Letters by their place on the keyboard, so A/D steer on any layout.
bool FromScancode(SDL_Scancode code, Key& key) {
    switch (code) {
    case SDL_SCANCODE_A:
        key = Key::A;
        return true;
    case SDL_SCANCODE_D:
        key = Key::D;
        return true;
    default:
        return false;
    }
}

bool FromKeycode(SDL_Keycode code, Key& key) {
    switch (code) {
    case SDLK_SPACE:
        key = Key::Space;
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        key = Key::Return;
        return true;
    case SDLK_UP:
        key = Key::Up;
        return true;
    case SDLK_DOWN:
        key = Key::Down;
        return true;
    case SDLK_LEFT:
        key = Key::Left;
        return true;
    case SDLK_RIGHT:
        key = Key::Right;
        return true;
    case SDLK_ESCAPE:
        key = Key::Escape;
        return true;
    case SDLK_TAB:
        key = Key::Tab;
        return true;
    case SDLK_m:
        key = Key::M;
        return true;
    default:
        return false;
    }
}

bool FromPadButton(uint8_t button, Key& key) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        key = Key::PadA;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        key = Key::PadB;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        key = Key::PadStart;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        key = Key::PadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        key = Key::PadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        key = Key::PadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        key = Key::PadRight;
        return true;
    default:
        return false;
    }
}

// One direction of the stick, with hysteresis so a stick resting near the threshold does not chatter.
void StickDirection(float travel, Key positive, Key negative) {
    const auto update = [](Key key, float along) {
        // Pressed from 0.5 and let go below 0.35: travel of 0.5 presses, 0.4 keeps the key held,
        // 0.34 releases it, and 0.4 again does nothing.
        if (!Held(key) && along >= Keyboard::StickPush) Keyboard::Press(key);
        if (Held(key) && along < Keyboard::StickRelease) Keyboard::Release(key);
    };
    update(positive, travel);
    update(negative, -travel);
}

float AxisValue(int16_t raw) {
    // The raw range is uneven: -32768 / 32767 is just under -1, and the clamp brings it back to
    // -1.
    return std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
}

// Goes through Release so that each key gets its event, then zeroes the stick directly, as the
// Stick keys are already up. Held keys are not kept per pad, so this lets go of those of every
// pad.
void ReleasePadKeys() {
    for (size_t i = 0; i < KeyCount; ++i)
        if (IsPadKey(static_cast<Key>(i)) && S().held[i]) Keyboard::Release(static_cast<Key>(i));
    S().stickX = S().stickY = 0;
}

void OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL counts opens of one device, so a second entry for a pad already listed would need a
    // second close.
    for (SDL_GameController* pad : Pads())
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        Pads().push_back(pad);
        const char* name = SDL_GameControllerName(pad);
        Debug::Log(std::string("Game controller connected: ") + (name ? name : "unnamed"));
    }
}

void ClosePad(SDL_JoystickID id) {
    auto& pads = Pads();
    for (auto it = pads.begin(); it != pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
        SDL_GameControllerClose(*it);
        pads.erase(it);
        Debug::Log("Game controller disconnected");
        // What it held is let go: its releases will never come.
        ReleasePadKeys();
        // The erase has invalidated the iterator, so the loop must not go on.
        return;
    }
}
} // namespace

void Keyboard::Press(Key key, bool shift, bool repeat) {
    if (key == Key::Count) return;
    if (Held(key) && !repeat) return;
    Held(key) = true;
    S().events.push_back({key, true, repeat, shift});
}

void Keyboard::Release(Key key) {
    // After ReleaseAll the real key-up may still arrive; it finds the key up and is dropped.
    if (key == Key::Count || !Held(key)) return;
    Held(key) = false;
    S().events.push_back({key, false, false, false});
}

void Keyboard::SetStick(float x, float y) {
    S().stickX = x;
    S().stickY = y;
    StickDirection(x, Key::StickRight, Key::StickLeft);
    StickDirection(y, Key::StickUp, Key::StickDown);
}

float Keyboard::StickX() {
    return S().stickX;
}

bool Keyboard::IsHeld(Key key) {
    return key != Key::Count && Held(key);
}

std::vector<KeyEvent> Keyboard::TakeEvents() {
    std::vector<KeyEvent> out;
    out.swap(S().events);
    return out;
}

void Keyboard::ReleaseAll() {
    for (size_t i = 0; i < KeyCount; ++i)
        if (S().held[i]) Release(static_cast<Key>(i));
    S().stickX = S().stickY = 0;
}

bool Keyboard::HandleSdlEvent(const SDL_Event& e) {
    Key key = Key::Count;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Position is tried before the printed character, so A and D come from their place and the
        // rest from the layout.
        if (!FromScancode(e.key.keysym.scancode, key) && !FromKeycode(e.key.keysym.sym, key)) return false;
        if (e.type == SDL_KEYUP)
            Release(key);
        else
            Press(key, (e.key.keysym.mod & KMOD_SHIFT) != 0, e.key.repeat != 0);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Unmapped pad buttons are still reported as handled, unlike unmapped keyboard keys.
        if (!FromPadButton(e.cbutton.button, key)) return true;
        if (e.type == SDL_CONTROLLERBUTTONDOWN)
            Press(key);
        else
            Release(key);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        // Each axis event carries one axis, so the other is passed on from the stored stick.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) SetStick(AxisValue(e.caxis.value), S().stickY);
        // The pad's y grows downwards; ours upwards.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) SetStick(S().stickX, -AxisValue(e.caxis.value));
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device, which is an index into SDL's device list; for a removed one it is
        // the instance id, hence the different parameters of OpenPad and ClosePad.
        OpenPad(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(e.cdevice.which);
        return true;
    default:
        return false;
    }
}

int Keyboard::PadCount() {
    return static_cast<int>(Pads().size());
}

void Keyboard::ClosePads() {
    for (SDL_GameController* pad : Pads())
        SDL_GameControllerClose(pad);
    Pads().clear();
    ReleasePadKeys();
}

} // namespace Engine
