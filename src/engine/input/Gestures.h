#pragma once
// The gesture layer over the raw pointer (mouse or touch as one finger). A finger that goes down
// raises touch-start, then touch-down on every frame while it is held (its first frame included),
// and touch-up when it lifts. A touch that starts over a UI raycast target belongs to the UI: it
// raises nothing at all until it lifts, so a button press never reads as a touch on the play field.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace Engine {

class Gestures {
public:
    using UiBlocker = std::function<bool(Vector2 screen)>;

    // The events of the current runtime; subscribing installs the gesture system. Listeners get the
    // finger's screen point (pixels, origin bottom left).
    static Event<Vector2>& TouchStart();
    static Event<Vector2>& TouchDown();
    static Event<Vector2>& TouchUp();

    // A screen point at a view depth in front of the main camera, in world space.
    static Vector3 TouchToWorld(Vector2 screen, float depth);
    // A gesture is in progress (a finger is held and its touch did not start on the UI).
    static bool IsTouching();
    // The finger's screen point during the gesture, or where the last one ended.
    static Vector2 Position();

    // The UI answers whether a screen point is over one of its raycast targets. It stays installed
    // across in-process restarts; pass an empty function to remove it.
    static void SetUiBlocker(UiBlocker blocker);
    // Whether a finger put down at this point now would be a gesture (not the UI's).
    static bool WouldTakeFinger(Vector2 screen);

    // A second finger held by the keyboard or a pad, at a screen point. It is a finger like the
    // pointer in every way (the UI check included) and takes turns with it: whichever went down
    // first owns the gesture until it lifts.
    static void SetKeyFinger(bool down, Vector2 screen);
    static bool KeyFingerDown();
};

class InputSystem final : public EngineSystem {
public:
    // The system of the current runtime, installed on first use; null without a runtime.
    static InputSystem* Current();

    void OnFrameStart() override;

    Event<Vector2>& TouchStart() { return _touchStart; }
    Event<Vector2>& TouchDown() { return _touchDown; }
    Event<Vector2>& TouchUp() { return _touchUp; }
    bool IsTouching() const { return _touching; }
    Vector2 Position() const { return _position; }

private:
    enum class Source { None, Pointer, Key };
    void Follow(bool down, Vector2 position, Source source);

    Event<Vector2> _touchStart;
    Event<Vector2> _touchDown;
    Event<Vector2> _touchUp;
    bool _touching = false;
    Source _source = Source::None; // the finger that owns the gesture or the blocked touch
    bool _blocked = false;         // the finger went down on the UI; ignored until it lifts
    Vector2 _position;
};

} // namespace Engine
