/*
 * Turns key and pad events into either a held finger for the gesture code or presses on UI
 * buttons. Each frame start looks at the pointer first, then handles the queued key events, then
 * moves or lifts the finger. Two pieces of state steer this: whether the keys hold the finger,
 * which stops them moving the focus ring, and which key is holding the focused button down.
 * Starting the finger clears that key, so one key press never does both. What depends on the game
 * is asked through hooks, which have defaults when unset.
 */
#include "engine/ui/KeyControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Gestures.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {
// What the game tells the keys, kept by the runtime (the game sets them while it builds the scene,
// before the key controls may be installed).
struct Hooks : RuntimeState {
    // An unset check leaves the decision to the gesture code alone, and an unset mute action makes
    // M do nothing.
    std::function<bool()> fieldTakesFinger;
    std::function<Vector2()> home;
    std::function<std::pair<float, float>(Vector2)> range;
    std::function<void()> mute;
};
Hooks& H() {
    return Runtime::State<Hooks>();
}

bool AnyHeld(std::initializer_list<Key> keys) {
    return std::any_of(keys.begin(), keys.end(), [](Key k) { return Keyboard::IsHeld(k); });
}

bool FingerKeysHeld() {
    // Keep this in step with the keys that start the finger in Handle: one missing here would have
    // its finger lifted by UpdateFinger in the same frame.
    return AnyHeld({Key::Space, Key::Return, Key::Down, Key::PadA});
}

Vector2 Home() {
    if (H().home) return H().home();
    return {Screen::Width() * 0.5f, Screen::Height() * 0.5f};
}
} // namespace

void KeyControls::SetFieldTakesFinger(std::function<bool()> check) {
    H().fieldTakesFinger = std::move(check);
}
void KeyControls::SetFingerHome(std::function<Vector2()> home) {
    H().home = std::move(home);
}
void KeyControls::SetFingerRange(std::function<std::pair<float, float>(Vector2)> range) {
    H().range = std::move(range);
}
void KeyControls::SetMuteAction(std::function<void()> action) {
    H().mute = std::move(action);
}

KeyControls* KeyControls::Find() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->GetSystem<KeyControls>() : nullptr;
}

KeyControls* KeyControls::Install() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return nullptr;
    KeyControls& controls = runtime->GetOrAddSystem<KeyControls>();
    controls.HookUp();
    Window::SetInputSink({&Keyboard::HandleSdlEvent, &Keyboard::ReleaseAll, &Keyboard::ClosePads});
    return &controls;
}

void KeyControls::HookUp() {
    // Install may run more than once; a second provider would draw the ring twice.
    if (_hooked) return;
    _hooked = true;
    // A weak reference, so the overlay callback neither keeps the controls alive nor touches them
    // once they are gone.
    std::weak_ptr<KeyControls> self = weak_from_this();
    RenderSystem::Get().AddOverlayProvider([self](DrawList& list) {
        if (auto controls = self.lock()) controls->_focus.Draw(list, Time::UnscaledTimeSinceStart());
    });
}

void KeyControls::OnFrameStart() {
    const Input::Pointer& pointer = Input::GetPointer();
    if (pointer.pressedThisFrame || pointer.position != _lastPointer) {
        if (_focus.Visible()) _focus.Hide();
        // Forgetting the key makes its later release do nothing, so a button press interrupted by
        // the pointer is not clicked by the keys.
        _pressKey = Key::Count;
    }
    _lastPointer = pointer.position;
    for (const KeyEvent& e : Keyboard::TakeEvents())
        Handle(e);
    UpdateFinger();
    _focus.Validate();
}

void KeyControls::OnSceneUnload() {
    // Lifts the finger through the gesture code too, so it is not carried over into the next
    // scene.
    EndFinger();
    _focus.Hide();
    _pressKey = Key::Count;
}

void KeyControls::Handle(const KeyEvent& e) {
    if (!e.down) {
        // Only the key that began the press ends it; letting go of any other key leaves the button
        // held.
        if (e.key == _pressKey) {
            // Cleared before PressUp, so whatever the click sets off finds no key still pending.
            _pressKey = Key::Count;
            _focus.PressUp();
        }
        return;
    }
    // While the keys hold the finger, the arrows steer and nothing else moves the focus.
    const bool steering = _fingerActive;
    switch (e.key) {
    case Key::Tab:
        if (!steering) _focus.Step(e.shift ? -1 : 1);
        break;
    case Key::Up:
    case Key::PadUp:
    case Key::StickUp:
        if (!steering) _focus.Move({0, 1});
        break;
    case Key::PadDown:
    case Key::StickDown:
        if (!steering) _focus.Move({0, -1});
        break;
    case Key::Left:
    case Key::PadLeft:
    case Key::StickLeft:
        if (!steering) _focus.Move({-1, 0});
        break;
    case Key::Right:
    case Key::PadRight:
    case Key::StickRight:
        if (!steering) _focus.Move({1, 0});
        break;
    case Key::Down:
        // Down both moves the ring and starts the finger, so it has its own case. A repeat may
        // move a visible ring but never starts the finger.
        if (steering) break;
        if (_focus.Visible() && _focus.Focused())
            _focus.Move({0, -1});
        else if (!e.repeat)
            Confirm();
        break;
    case Key::Space:
        // Space is the finger first: on the main screen it dives with the ring shown or not.
        if (e.repeat || steering) break;
        if (FieldTakesFinger())
            StartFinger();
        else
            PressFocused(e.key);
        break;
    case Key::Return:
    case Key::PadA:
        if (e.repeat || steering) break;
        if (_focus.Visible() && _focus.Focused())
            PressFocused(e.key);
        else
            Confirm();
        break;
    case Key::Escape:
        // The settings button is tried only when no back button was found, so one key press never
        // presses both.
        if (!e.repeat && !PressRole(KeyRole::Back)) PressRole(KeyRole::Settings);
        break;
    case Key::PadB:
        // With no way back here, B puts the ring away, so A is the finger again.
        if (!PressRole(KeyRole::Back)) _focus.Hide();
        break;
    case Key::PadStart:
        if (!PressRole(KeyRole::Settings)) PressRole(KeyRole::Back);
        break;
    case Key::M:
        if (!e.repeat && H().mute) H().mute();
        break;
    default:
        break;
    }
}

// Starts the finger where the field takes it, and otherwise shows the ring without pressing
// anything.
void KeyControls::Confirm() {
    if (FieldTakesFinger())
        StartFinger();
    else
        _focus.Show();
}

void KeyControls::PressFocused(Key key) {
    if (!_focus.Visible() || !_focus.Focused()) {
        // The first key press only reveals the ring; it takes another to press the button.
        _focus.Show();
        return;
    }
    _focus.PressDown();
    // The key is remembered only if the press took hold; Key::Count stands for no key.
    _pressKey = _focus.Pressing() ? key : Key::Count;
}

bool KeyControls::FieldTakesFinger() const {
    // The game's check can only refuse. When it agrees, the gesture code must still accept a
    // finger at the home point.
    if (H().fieldTakesFinger && !H().fieldTakesFinger()) return false;
    return Gestures::WouldTakeFinger(Home());
}

void KeyControls::StartFinger() {
    _focus.Hide();
    _pressKey = Key::Count;
    _finger = Home();
    _range =
        H().range ? H().range(_finger) : std::pair<float, float>{0.f, static_cast<float>(Screen::Width())};
    // std::clamp needs its low bound first, so a range given as (900, 100) becomes (100, 900).
    if (_range.first > _range.second) std::swap(_range.first, _range.second);
    _fingerActive = true;
    Gestures::SetKeyFinger(true, _finger);
}

void KeyControls::UpdateFinger() {
    if (!_fingerActive) return;
    // Any of the finger keys keeps it down, not just the one that started it, so Space can be let
    // go while Return is held.
    if (!FingerKeysHeld()) {
        EndFinger();
        return;
    }
    float steer = 0;
    if (AnyHeld({Key::Right, Key::D, Key::PadRight})) steer += 1;
    if (AnyHeld({Key::Left, Key::A, Key::PadLeft})) steer -= 1;
    const float stick = Keyboard::StickX();
    // Stick travel is added to the keys and then limited: Right with the stick at 0.5 makes 1.5,
    // cut to 1, while Left and Right together cancel out.
    if (std::fabs(stick) > StickDeadZone) steer += stick;
    steer = std::clamp(steer, -1.f, 1.f);
    if (steer != 0) {
        const float span = std::max(1.f, _range.second - _range.first);
        // Scaled by frame time: over a range of 1080 pixels, full steering for 1/60 s moves 0.9 *
        // 1080 / 60 = 16.2 pixels. Only x changes; y stays where the finger went down.
        _finger.x += steer * SteerRangesPerSecond * span * Time::UnscaledDeltaTime();
        _finger.x = std::clamp(_finger.x, _range.first, _range.second);
    }
    Gestures::SetKeyFinger(true, _finger);
}

void KeyControls::EndFinger() {
    if (!_fingerActive) return;
    _fingerActive = false;
    Gestures::SetKeyFinger(false, _finger);
}

// Runs a whole press at the button's centre in one call, without waiting for the key to come up.
// False means no such button was found, which lets the caller try another role.
bool KeyControls::PressRole(KeyRole role) {
    Button* button = UiFocus::FindRole(role);
    if (!button) return false;
    PointerEventData data;
    data.position = data.pressPosition = RectTransform::Of(button->GetGameObject())->ScreenRect().Center();
    button->OnPointerDown(data);
    button->OnPointerUp(data);
    // Goes through the shared click delivery, so other click listeners on the button's object hear
    // it as they would a tap.
    UiSystem::DeliverClick(button, data);
    return true;
}

} // namespace Engine
