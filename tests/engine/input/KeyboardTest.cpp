// SDL's key and game-controller events as the game's keys: which key is which, repeats, the stick's
// thresholds, and pads plugged in and out.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/input/Keyboard.h"

namespace Engine {
namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scan, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event PadButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}

SDL_Event PadAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

class KeyboardTest : public ::testing::Test {
protected:
    Runtime runtime; // the keys are the runtime's
};

TEST_F(KeyboardTest, SdlKeysBecomeTheGamesKeys) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scan;
        Key key;
    };
    const Case cases[] = {
        {SDLK_SPACE, SDL_SCANCODE_SPACE, Key::Space},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, Key::Return},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::Return},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, Key::Down},
        {SDLK_UP, SDL_SCANCODE_UP, Key::Up},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, Key::Left},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, Key::Right},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDLK_TAB, SDL_SCANCODE_TAB, Key::Tab},
        {SDLK_m, SDL_SCANCODE_M, Key::M},
        // Steering letters go by their place: on an AZERTY board the key in A's place says 'q'.
        {SDLK_q, SDL_SCANCODE_A, Key::A},
        {SDLK_d, SDL_SCANCODE_D, Key::D},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Keyboard::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, c.sym, c.scan)));
        EXPECT_TRUE(Keyboard::IsHeld(c.key)) << SDL_GetKeyName(c.sym);
        EXPECT_TRUE(Keyboard::HandleSdlEvent(KeyEvent(SDL_KEYUP, c.sym, c.scan)));
        EXPECT_FALSE(Keyboard::IsHeld(c.key)) << SDL_GetKeyName(c.sym);
        const auto events = Keyboard::TakeEvents();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].key, c.key);
        EXPECT_TRUE(events[0].down);
        EXPECT_FALSE(events[1].down);
    }
    // Keys the game has no use for are left to others.
    EXPECT_FALSE(Keyboard::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X)));
    EXPECT_TRUE(Keyboard::TakeEvents().empty());
}

TEST_F(KeyboardTest, ShiftAndRepeatsAreKeptAndStrayReleasesDropped) {
    Keyboard::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT));
    Keyboard::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, 1));
    // A second press without a repeat flag while held (a lost release) is not a new press.
    Keyboard::HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB));
    Keyboard::HandleSdlEvent(KeyEvent(SDL_KEYUP, SDLK_TAB, SDL_SCANCODE_TAB));
    Keyboard::HandleSdlEvent(KeyEvent(SDL_KEYUP, SDLK_TAB, SDL_SCANCODE_TAB));
    const auto events = Keyboard::TakeEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0].shift);
    EXPECT_FALSE(events[0].repeat);
    EXPECT_TRUE(events[1].repeat);
    EXPECT_FALSE(events[2].down);

    Keyboard::Press(Key::Space);
    Keyboard::Press(Key::Left);
    Keyboard::ReleaseAll();
    EXPECT_FALSE(Keyboard::IsHeld(Key::Space));
    EXPECT_FALSE(Keyboard::IsHeld(Key::Left));
    EXPECT_EQ(Keyboard::TakeEvents().size(), 4u);
}

TEST_F(KeyboardTest, PadButtonsAndTheStickWithItsDeadZone) {
    const std::pair<Uint8, Key> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, Key::PadA},
        {SDL_CONTROLLER_BUTTON_B, Key::PadB},
        {SDL_CONTROLLER_BUTTON_START, Key::PadStart},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight},
    };
    for (const auto& [button, key] : buttons) {
        Keyboard::HandleSdlEvent(PadButton(SDL_CONTROLLERBUTTONDOWN, button));
        EXPECT_TRUE(Keyboard::IsHeld(key)) << int(button);
        Keyboard::HandleSdlEvent(PadButton(SDL_CONTROLLERBUTTONUP, button));
        EXPECT_FALSE(Keyboard::IsHeld(key)) << int(button);
    }
    Keyboard::TakeEvents();

    // Pushed past half way it counts; it must come back under the release point to let go.
    Keyboard::HandleSdlEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 12000));
    EXPECT_FALSE(Keyboard::IsHeld(Key::StickRight));
    Keyboard::HandleSdlEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 20000));
    EXPECT_TRUE(Keyboard::IsHeld(Key::StickRight));
    Keyboard::HandleSdlEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 14000));
    EXPECT_TRUE(Keyboard::IsHeld(Key::StickRight));
    EXPECT_NEAR(Keyboard::StickX(), 14000 / 32767.f, 1e-4);
    Keyboard::HandleSdlEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 9000));
    EXPECT_FALSE(Keyboard::IsHeld(Key::StickRight));
    Keyboard::HandleSdlEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768));
    EXPECT_TRUE(Keyboard::IsHeld(Key::StickLeft));
    // The pad's y grows downwards: pushed up is a negative value.
    Keyboard::HandleSdlEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000));
    EXPECT_TRUE(Keyboard::IsHeld(Key::StickUp));
    EXPECT_TRUE(Keyboard::IsHeld(Key::StickLeft));
}

// A pad plugged in and out while running: opened when it comes, and what it held let go when it
// goes. SDL's virtual joystick stands in for the hardware.
TEST_F(KeyboardTest, PadsArePluggedInAndOutWhileRunning) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    const auto pump = [] {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            Keyboard::HandleSdlEvent(e);
    };
    pump();
    EXPECT_EQ(Keyboard::PadCount(), 1);

    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_GameControllerUpdate();
    pump();
    EXPECT_TRUE(Keyboard::IsHeld(Key::PadA));

    SDL_JoystickDetachVirtual(device);
    pump();
    EXPECT_EQ(Keyboard::PadCount(), 0);
    EXPECT_FALSE(Keyboard::IsHeld(Key::PadA)) << "its release would never come";
    Keyboard::ClosePads();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

} // namespace
} // namespace Engine
