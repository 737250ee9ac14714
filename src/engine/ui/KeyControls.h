#pragma once
// What keys and game pads do, taken at each frame start after the pointer:
//
// - The keys' finger is held at the play field's point, when the game says the field would take a
//   finger now and no UI lies there; Left/Right, A/D, the d-pad and the stick then move it (they
//   steer). Beginning a dive this way hides the focus ring.
// - Space is that finger wherever the field takes it, ring or not; elsewhere it presses the
//   focused button (showing the ring first if it was hidden).
// - Enter and a pad's A press the focused button while the ring is shown, and are the finger
//   when it is hidden; Down likewise moves the ring or is the finger. Where the field takes no
//   finger, a key that would be the finger shows the ring instead.
// - Tab, Shift+Tab and the arrows (d-pad, stick) show the ring and move it. A press shows the
//   button's pressed look while the key is held and clicks on release, as a tap does.
// - Any pointer press or move hides the ring.
// - Escape and a pad's B press the top-most back or close button; Escape with none presses the
//   settings button, B with none hides the ring. A pad's Start presses the settings button, or
//   else the back one.
// - M runs the game's sound switch.
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/UiFocus.h"

namespace Engine {

class KeyControls final : public EngineSystem, public std::enable_shared_from_this<KeyControls> {
public:
    // How fast a held steering key moves the finger: its whole range in about a second.
    static constexpr float SteerRangesPerSecond = 0.9f;
    // Stick travel below this does not steer.
    static constexpr float StickDeadZone = 0.2f;

    // The game's answers; process-wide, cleared by a process reset.
    // Whether the play field would take a finger now (a dive could start, or one is under way).
    static void SetFieldTakesFinger(std::function<bool()> check);
    // Where the keys' finger goes down (screen pixels); the centre of the screen when unset.
    static void SetFingerHome(std::function<Vector2()> home);
    // The screen x range the finger may steer over from its start; the screen's width when unset.
    static void SetFingerRange(std::function<std::pair<float, float>(Vector2 start)> range);
    // The sound switch (M).
    static void SetMuteAction(std::function<void()> action);

    // The current runtime's controls, installed with the UI.
    static KeyControls* Install();
    static KeyControls* Find();

    FocusNavigator& Focus() { return _focus; }
    bool FingerHeld() const { return _fingerActive; }
    Vector2 FingerPosition() const { return _finger; }

    void OnFrameStart() override;
    void OnSceneUnload() override;

private:
    void HookUp();
    void Handle(const KeyEvent& e);
    void Confirm();
    void PressFocused(Key key);
    bool FieldTakesFinger() const;
    void StartFinger();
    void UpdateFinger();
    void EndFinger();
    bool PressRole(KeyRole role);

    bool _hooked = false;
    FocusNavigator _focus;
    Key _pressKey = Key::Count; // the key holding the focused button down
    bool _fingerActive = false;
    Vector2 _finger;
    std::pair<float, float> _range{0.f, 0.f};
    Vector2 _lastPointer;
};

} // namespace Engine
