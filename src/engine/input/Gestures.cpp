#include "engine/input/Gestures.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace Engine {
namespace {
Gestures::UiBlocker gUiBlocker;
bool gReportedNoCamera = false;
bool gKeyFingerDown = false;
Vector2 gKeyFingerPosition;

// Without a runtime there is nothing to raise events; listeners land here and never hear anything.
Event<Vector2>& Detached() {
    static Event<Vector2> detached;
    return detached;
}

ProcessReset gResetGestures([] {
    gReportedNoCamera = false;
    gKeyFingerDown = false;
    Detached().Clear();
});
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
    Follow(gKeyFingerDown, gKeyFingerPosition, Source::Key);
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
        if (!gReportedNoCamera) Debug::LogError("Gestures.TouchToWorld: there is no main camera");
        gReportedNoCamera = true;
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
    gKeyFingerDown = down;
    gKeyFingerPosition = screen;
}

bool Gestures::KeyFingerDown() {
    return gKeyFingerDown;
}

} // namespace Engine
