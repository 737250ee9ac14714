#pragma once
// The player's claw and the dive's driver: a held finger on the main screen sends it down to the
// depth upgrade's block, it climbs back at constant speed while the finger steers it, and every toy
// it touches on the way up is caught.
#include "economy/GameParts.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class LineRenderer;
class Animator;
class Rigidbody2D;
class Collider2D;
} // namespace Engine

namespace Plushko {

class Claw : public Engine::Component {
public:
    enum class ClawState { idle = 0, catching = 1, rolling = 2, rollingUpFast = 3 };

    static constexpr const char* IdleTrigger = "idle";
    static constexpr const char* MoveTrigger = "move";
    static constexpr float DiveDuration = 1.5f;
    static constexpr float ClimbSpeed = 3.5f; // world units per second
    static constexpr float TouchDepth = 40;   // the touch-to-world plane

    void SetLineRenderer(Engine::LineRenderer* line) { _LineRenderer = line; }
    void SetContactPoints(Engine::Transform* first, Engine::Transform* second) {
        _contactPoint1 = first;
        _contactPoint2 = second;
    }
    void SetClawTransform(Engine::Transform* t) { claw = t; }
    Engine::Transform* ClawTransform() const { return claw; }
    void SetAnimator(Engine::Animator* animator) { _animator = animator; }

    Engine::Rigidbody2D* Rigidbody2D() const { return _rigidbody2D; }
    void SetRigidbody2D(Engine::Rigidbody2D* rb) { _rigidbody2D = rb; }
    ClawState State() const { return _state; }
    void SetState(ClawState state) { _state = state; }
    float NewClawPosY() const { return _newClawPosY; }
    float ClawStartPosY() const { return _clawStartPosY; }
    float BorderPoint() const { return _borderPoint; }
    // The machine's play area: the claw's centre stays within this half-width of the middle, whatever
    // the window shows beside the machine. Unset (0), the view's half-width at the claw's plane.
    void SetPlayHalfWidth(float halfWidth) { _playHalfWidth = halfWidth; }
    Engine::Collider2D* Collider() const { return _collider2D; }
    const Engine::Tween& RollingUp() const { return _rollingUp; }

    void Wire(const GameParts& parts);
    void Init();
    void OnTouchStart(Engine::Vector2 screen);
    void OnTouchDown(Engine::Vector2 screen);
    void GoDown();
    void GoUp(bool fast);
    void CalculateClawPos(float value) { _newClawPosY = value; }
    void AssignCameraPos();
    void PauseClawUp();
    void ResumeClawUp();
    void OnReviveFail();
    void ShowTutorial();
    void EnableCollider(bool enable);

    // The cable follows its two end points after every frame's updates.
    void LateUpdate() override;

private:
    Engine::Coroutine GoDownCr();
    Engine::Coroutine GoUpCr(bool fast);
    void Steer(Engine::Vector2 screen);

    SessionController* _session = nullptr;
    ToyController* _toys = nullptr;
    BlockController* _blocks = nullptr;
    UpgradeController* _upgrades = nullptr;
    GameScreens* _screens = nullptr;
    Engine::LineRenderer* _LineRenderer = nullptr;
    Engine::Transform* _contactPoint1 = nullptr;
    Engine::Transform* _contactPoint2 = nullptr;
    Engine::Transform* claw = nullptr;
    Engine::Animator* _animator = nullptr;
    float _newClawPosY = 0;
    float _clawStartPosY = 0;
    ClawState _state = ClawState::idle;
    Engine::Tween _rollingUp;
    Engine::Rigidbody2D* _rigidbody2D = nullptr;
    float _xMouseStart = 0;
    float _xClawStart = 0;
    Engine::Collider2D* _collider2D = nullptr;
    float _borderPoint = 0;
    float _playHalfWidth = 0;
};

} // namespace Plushko
