#include "engine/input/Gestures.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace Engine {
namespace {
// The UI installs its check once for the process (it outlives any one runtime).
Gestures::UiBlocker gUiBlocker;

// The runtime's key finger, and whether it has said that there is no camera.
struct GestureState : RuntimeState {
    bool reportedNoCamera = false;
    bool keyFingerDown = false;
    Vector2 keyFingerPosition;
};
GestureState& S() {
    return Runtime::State<GestureState>();
}

// Without a runtime there is nothing to raise events; listeners land here, never hear anything and
// go with the next runtime.
struct DetachedEvent : RuntimeState {
    Event<Vector2> event;
};
Event<Vector2>& Detached() {
    return Runtime::State<DetachedEvent>().event;
}
} // namespace

InputSystem* InputSystem::Current() {
    Runtime* runtime = Runtime::Current();
    return runtime ? &runtime->GetOrAddSystem<InputSystem>() : nullptr;
}

void InputSystem::OnFrameStart() {
    const Input::Pointer& pointer = Input::GetPointer();
    // The pointer keeps the gesture it owns, and takes any other turn first: a mouse or finger
    // behaves exactly as it does with no keyboard about.
    if (_source != Source::Key && (pointer.down || _source == Source::Pointer)) {
        Follow(pointer.down, pointer.position, Source::Pointer);
        return;
    }
    const GestureState& keys = S();
    Follow(keys.keyFingerDown, keys.keyFingerPosition, Source::Key);
}

void InputSystem::Follow(bool down, Vector2 position, Source source) {
    if (!down) {
        _blocked = false;
        _source = Source::None;
        if (_touching) {
            _touching = false;
            _position = position;
            _touchUp.Invoke(_position);
        }
        return;
    }
    _source = source;
    if (_blocked) return;
    _position = position;
    if (!_touching) {
        if (gUiBlocker && gUiBlocker(_position)) {
            _blocked = true;
            return;
        }
        _touching = true;
        _touchStart.Invoke(_position);
    }
    _touchDown.Invoke(_position);
}

Event<Vector2>& Gestures::TouchStart() {
    InputSystem* system = InputSystem::Current();
    return system ? system->TouchStart() : Detached();
}
Event<Vector2>& Gestures::TouchDown() {
    InputSystem* system = InputSystem::Current();
    return system ? system->TouchDown() : Detached();
}
Event<Vector2>& Gestures::TouchUp() {
    InputSystem* system = InputSystem::Current();
    return system ? system->TouchUp() : Detached();
}

bool Gestures::IsTouching() {
    InputSystem* system = InputSystem::Current();
    return system && system->IsTouching();
}

Vector2 Gestures::Position() {
    InputSystem* system = InputSystem::Current();
    return system ? system->Position() : Vector2{};
}

Vector3 Gestures::TouchToWorld(Vector2 screen, float depth) {
    Camera* camera = Camera::Main();
    if (!camera) {
        if (!S().reportedNoCamera) Debug::LogError("Gestures.TouchToWorld: there is no main camera");
        S().reportedNoCamera = true;
        return {};
    }
    return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

void Gestures::SetUiBlocker(UiBlocker blocker) {
    gUiBlocker = std::move(blocker);
}

bool Gestures::WouldTakeFinger(Vector2 screen) {
    return !gUiBlocker || !gUiBlocker(screen);
}

void Gestures::SetKeyFinger(bool down, Vector2 screen) {
    GestureState& s = S();
    s.keyFingerDown = down;
    s.keyFingerPosition = screen;
}

bool Gestures::KeyFingerDown() {
    return S().keyFingerDown;
}

} // namespace Engine
