/*
 * Start launches a coroutine that initialises one group of subsystems, reports the step and waits
 * for the frame's end before the next. FixedUpdate is independent of it and needs only the claw,
 * so it may already run between start-up steps. References are tested before use, so a missing one
 * leaves out its own part and the others still come up.
 */
#include "core/Core.h"

#include "core/BlockController.h"
#include "core/Claw.h"
#include "core/GameSounds.h"
#include "core/Initializable.h"
#include "core/SessionController.h"
#include "core/ToyController.h"
#include "core/ToyMachineLight.h"
#include "economy/DailyBonus.h"
#include "economy/GameScreens.h"
#include "economy/MoneyController.h"
#include "economy/UpgradeController.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Haptics.h"
#include "services/StorageModule.h"

namespace Plushko {
namespace {
Core* Registered() {
    return Core::HasInstance() ? Core::Instance() : nullptr;
}
} // namespace

GameScreens* Core::UI() {
    return Registered() ? Registered()->_ui : nullptr;
}
UpgradeController* Core::Upgrades() {
    return Registered() ? Registered()->_upgrades : nullptr;
}
ToyController* Core::Toys() {
    return Registered() ? Registered()->_toys : nullptr;
}
BlockController* Core::Blocks() {
    return Registered() ? Registered()->_blocks : nullptr;
}
Plushko::Claw* Core::Claw() {
    return Registered() ? Registered()->_claw : nullptr;
}
DailyBonus* Core::Bonus() {
    return Registered() ? Registered()->_dailyBonus : nullptr;
}

void Core::Start() {
    // The routine expects every reference; a scene that lacks one is a fault of the scene.
    const std::pair<const void*, const char*> refs[] = {{_claw, "_claw"},
                                                        {_blocks, "_blocks"},
                                                        {_toys, "_toys"},
                                                        {_upgrades, "_upgrades"},
                                                        {_ui, "_ui"},
                                                        {_notification, "_notification"},
                                                        {_toyMachine, "_toyMachine"},
                                                        {_dailyBonus, "_dailyBonus"}};
    // Only logs. The routine skips a missing part but still counts its step, so IsStarted becomes
    // true all the same.
    for (auto& [ref, name] : refs)
        if (!ref) Engine::Debug::LogError(std::string("Core: the scene did not set ") + name);
    StartCoroutine(StartupRoutine());
}

void Core::StepDone(int step) {
    // Counted before the event is raised, so a listener already sees this step as done: inside the
    // call for step 9 the count is 10 and IsStarted is true.
    _stepsDone = step + 1;
    if (StartupStepDone.HasSubscribers()) StartupStepDone.Invoke(step);
}

// Each step does its work first, then reports, then waits. The numbers must run without gaps up to
// StartupStepCount - 1, because IsStarted tests for equality; a new step means raising that
// constant.
Engine::Coroutine Core::StartupRoutine() {
    Engine::Application::SetTargetFrameRate(TargetFrameRate);
    GameSounds::Initialize();
    // The haptics layer opens its device on first use; only the player's switch is restored here.
    Engine::Haptics::SetEnabled(VelvetineCore::StorageModule::GetValue<bool>(VibrationStatusKey, true));
    StepDone(0);
    co_await Engine::WaitForEndOfFrame{};

    MoneyController::Init();
    StepDone(1);
    co_await Engine::WaitForEndOfFrame{};

    if (_upgrades) _upgrades->Init();
    StepDone(2);
    co_await Engine::WaitForEndOfFrame{};

    if (_blocks) _blocks->Init();
    StepDone(3);
    co_await Engine::WaitForEndOfFrame{};

    if (_toys) _toys->Init();
    StepDone(4);
    co_await Engine::WaitForEndOfFrame{};

    if (_dailyBonus) _dailyBonus->Init();
    StepDone(5);
    co_await Engine::WaitForEndOfFrame{};

    if (_ui) _ui->Init();
    StepDone(6);
    co_await Engine::WaitForEndOfFrame{};

    if (_claw) _claw->Init();
    StepDone(7);
    co_await Engine::WaitForEndOfFrame{};

    if (SessionController* session = SessionController::Instance()) session->Initialize();
    StepDone(8);
    co_await Engine::WaitForEndOfFrame{};

    if (_notification) _notification->Init();
    if (_toyMachine) _toyMachine->Init();
    // Left to the last step, after every Init above has had its turn.
    if (_ui) _ui->DisableDark();
    StepDone(9);
}

void Core::FixedUpdate() {
    if (!_claw) return;
    // Heights fall below zero on the way down, so the negative divisor makes depth positive: -34.2
    // / -3.42 = 10. Blocks and camera both follow the same claw height within one physics step,
    // the blocks first.
    _depth = _claw->NewClawPosY() / -UnitsPerMetre;
    if (_blocks) _blocks->CustomUpdate(_depth);
    _claw->AssignCameraPos();
}

} // namespace Plushko
