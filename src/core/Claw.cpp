/*
 * Runs a dive as two coroutines whose tweens write a single number, _newClawPosY, which
 * AssignCameraPos copies to the camera. GoDownCr starts the session, lowers that number to the
 * chosen block and hands over to GoUpCr, whose slow climb is kept in _rollingUp so it can be
 * paused, resumed or cut short by the fast one. Either climb ends by collecting the toys. Steering
 * is separate and moves only the claw's x. Wire must come before Init, which subscribes to the
 * parts it set, and the state returns to idle only through SetState.
 */
#include "core/Claw.h"

#include <algorithm>

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "core/GameSounds.h"
#include "core/GetScreenBorder.h"
#include "core/SessionController.h"
#include "core/ToyController.h"
#include "core/TransformExtension.h"
#include "economy/GameScreens.h"
#include "economy/UpgradeController.h"
#include "engine/input/Gestures.h"
#include "engine/input/Haptics.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "services/StorageModule.h"

namespace Plushko {
namespace {
// Holds true while the tutorial is still due; a missing value counts as true.
constexpr const char* TutorialTimeKey = "tutorial_time";
}

void Claw::Wire(const GameParts& parts) {
    _session = parts.session;
    _toys = parts.toys;
    _blocks = parts.blocks;
    _upgrades = parts.upgrades;
    _screens = parts.screens;
}

// Meant to run once, since each call would subscribe all the handlers again.
void Claw::Init() {
    // Both climbs end at the height the camera has now, because _newClawPosY is a camera height.
    if (Engine::Camera* camera = Engine::Camera::Main())
        _clawStartPosY = camera->GetTransform()->Position().y;
    _borderPoint = _playHalfWidth > 0 ? _playHalfWidth
                                      : GetScreenBorder::GetScreenBorderAt(GetTransform()->Position().z);
    _rigidbody2D = GetComponent<Engine::Rigidbody2D>();
    _collider2D = GetComponent<Engine::Collider2D>();

    if (_toys) _toys->AllToysCaught.Subscribe([this](bool fast) { GoUp(fast); });
    if (_screens)
        _screens->ScreenShown.Subscribe([this](GameScreens::Screen shown) {
            // The revive screen only holds the climb. SessionRevived plays it on from the same
            // height; SessionReviveFail replaces it with the fast climb.
            if (shown == GameScreens::Screen::Revive) PauseClawUp();
        });
    if (_session) {
        _session->SessionRevived.Subscribe([this] { ResumeClawUp(); });
        _session->SessionReviveFail.Subscribe([this] { OnReviveFail(); });
    }
    Engine::Gestures::TouchStart().Subscribe([this](Engine::Vector2 p) { OnTouchStart(p); });
    Engine::Gestures::TouchDown().Subscribe([this](Engine::Vector2 p) { OnTouchDown(p); });
}

void Claw::OnTouchStart(Engine::Vector2 screen) {
    // Finger and claw positions are both kept, so steering follows the finger's travel and the
    // claw does not jump to the finger.
    _xMouseStart = Engine::Gestures::TouchToWorld(screen, TouchDepth).x;
    _xClawStart = claw ? claw->Position().x : 0.f;
}

void Claw::OnTouchDown(Engine::Vector2 screen) {
    switch (_state) {
    case ClawState::idle: {
        // GoDownCr leaves idle before its first wait, so a finger that stays down steers from then
        // on and does not start a second dive.
        if (_screens && _screens->IsCurrent(GameScreens::Screen::Main)) StartCoroutine(GoDownCr());
        break;
    }
    case ClawState::rollingUpFast:
        break;
    case ClawState::rolling:
    case ClawState::catching:
        Steer(screen);
        break;
    }
}

void Claw::Steer(Engine::Vector2 screen) {
    if (!claw) return;
    const float dx = Engine::Gestures::TouchToWorld(screen, TouchDepth).x - _xMouseStart;
    // The claw moves twice as far as the finger. From x = 1, a drag of 0.8 asks for 2.6, which a
    // border of 2.5 cuts to 2.5. The border must not be negative, as clamp needs its low end
    // first.
    const float target = std::clamp(_xClawStart + 2 * dx, -_borderPoint, _borderPoint);
    Engine::Tweens::MoveX(claw, target, 0.1f);
}

void Claw::GoDown() {
    StartCoroutine(GoDownCr());
}

Engine::Coroutine Claw::GoDownCr() {
    // Raised before StartSession, so whatever reads the counter there sees this dive's number.
    if (_session) _session->SetSessionCounter(_session->SessionCounter() + 1);
    GameSounds::PlayFx(GameSounds::GoDown);
    if (_animator) _animator->SetTrigger(IdleTrigger);
    _state = ClawState::rolling;
    if (_session) _session->StartSession();

    float target = 0;
    if (_blocks && _blocks->BlockCount() > 0 && _upgrades) {
        // The shaft is authored longer than the deepest dive; stay inside it all the same.
        int index = std::clamp(_upgrades->DepthUpgrade().Value(), 0, _blocks->BlockCount() - 1);
        // Block makes the block if no dive has reached it yet, so its height can be read here.
        // With 120 blocks, an upgrade value of 150 gives index 119.
        if (BackgroundBlock* block = _blocks->Block(index)) target = block->GetTransform()->Position().y;
    }
    if (_toys) _toys->InitNeedToCaught();
    Engine::Tweens::Float(0, target, DiveDuration, [this](float v) { CalculateClawPos(v); })
        .SetEase(Engine::Ease::InOutCirc)
        .SetLink(GetGameObject());

    co_await Engine::WaitForSeconds(0.2);
    if (_animator) _animator->SetEnabled(false);
    // With the 0.2 s above this makes 2.2 s, so the claw rests 0.7 s at the bottom after the 1.5 s
    // dive. A DiveDuration above 2.2 would leave dive and climb writing the same height at once.
    co_await Engine::WaitForSeconds(2);
    _state = ClawState::catching;
    StartCoroutine(GoUpCr(false));
    // Comes after the climb has started, since the tutorial pauses _rollingUp.
    ShowTutorial();
}

void Claw::GoUp(bool fast) {
    StartCoroutine(GoUpCr(fast));
}

Engine::Coroutine Claw::GoUpCr(bool fast) {
    if (!fast) {
        // The claw can catch from here until the climb ends, is paused or gives way to the fast
        // one. The climb is speed based, so 35 units at 3.5 take about 10 s.
        EnableCollider(true);
        // No ease is set: the climb uses the tween library's default.
        _rollingUp = Engine::Tweens::Float(_newClawPosY, _clawStartPosY, ClimbSpeed,
                                           [this](float v) { CalculateClawPos(v); })
                         .SetSpeedBased()
                         .SetLink(GetGameObject())
                         .OnComplete([this] {
                             if (_toys) _toys->CollectToys();
                             EnableCollider(false);
                             if (claw) Engine::Tweens::MoveX(claw, 0, 0.2f);
                             if (_animator) {
                                 _animator->SetEnabled(true);
                                 _animator->SetTrigger(MoveTrigger);
                             }
                         });
        co_return;
    }

    _state = ClawState::rollingUpFast;
    EnableCollider(false);
    // Stops the slow climb without completing it, so its OnComplete does not run and the toys are
    // collected once, by the fast climb.
    _rollingUp.Kill(false);
    co_await Engine::WaitForSeconds(0.5);
    if (claw) Engine::Tweens::MoveX(claw, 0, 1.5f);
    // Starts from the height where the slow climb was cut and takes 1.5 s from any depth.
    Engine::Tweens::Float(_newClawPosY, _clawStartPosY, 1.5f, [this](float v) { CalculateClawPos(v); })
        .SetEase(Engine::Ease::InOutSine)
        .SetLink(GetGameObject())
        .OnComplete([this] {
            if (_animator) {
                _animator->SetEnabled(true);
                _animator->SetTrigger(MoveTrigger);
            }
            if (_toys) _toys->CollectToys();
        });
}

void Claw::AssignCameraPos() {
    if (Engine::Camera* camera = Engine::Camera::Main())
        TransformExtension::SetPositionY(camera->GetTransform(), _newClawPosY);
}

void Claw::PauseClawUp() {
    // A claw that is held still must not catch toys that move into it.
    EnableCollider(false);
    _rollingUp.Pause();
}

void Claw::ResumeClawUp() {
    EnableCollider(true);
    _rollingUp.Play();
}

void Claw::OnReviveFail() {
    Engine::Haptics::Play(Engine::HapticType::Failure);
    Engine::Tweens::PunchPosition(GetTransform(), {1, 0, 0}, 0.2f, 15, 1);
    if (_toys) {
        auto& caught = _toys->CaughtToys();
        const int n = static_cast<int>(caught.size());
        const int k = _toys->DropToysCount();
        // Drops the latest catches first; going backwards, an erase does not shift the entries
        // still to come. With 5 caught and 2 to drop, indices 4 and 3 go. Relies on the drop count
        // being no more than the number caught.
        for (int i = n - 1; i >= n - k; --i) {
            caught[static_cast<size_t>(i)]->DropToy();
            caught.erase(caught.begin() + i);
        }
    }
    GameSounds::PlayFx(GameSounds::ToyFall);
    StartCoroutine(GoUpCr(true));
}

void Claw::ShowTutorial() {
    if (!VelvetineCore::StorageModule::GetValue<bool>(TutorialTimeKey, true)) return;
    // Stored before the screen opens, so a game closed during the tutorial does not show it again.
    // The climb then waits for ResumeClawUp.
    VelvetineCore::StorageModule::SetValue<bool>(TutorialTimeKey, false);
    PauseClawUp();
    if (_screens) _screens->ShowTutorial();
}

void Claw::EnableCollider(bool enable) {
    if (_collider2D) _collider2D->SetEnabled(enable);
}

void Claw::LateUpdate() {
    if (!_LineRenderer || !_contactPoint1 || !_contactPoint2) return;
    _LineRenderer->SetPosition(0, _contactPoint1->Position());
    _LineRenderer->SetPosition(1, _contactPoint2->Position());
}

} // namespace Plushko
