#pragma once
// The bootstrap of the game scene: brings the subsystems up in a fixed order, one step per frame,
// and on every physics step turns the claw's height into depth, lets the blocks follow it and moves
// the camera with the claw. scene/ hands every component the others it needs (GameParts); the static
// accessors below stay for code that looks the main components up by name, and new code does not.
#include "engine/core/Event.h"
#include "services/MonoSingleton.h"

namespace Plushko {

class Claw;
class BlockController;
class ToyController;
class UpgradeController;
class GameScreens;
class Initializable;
class ToyMachineLight;
class DailyBonus;

class Core : public VelvetineCore::MonoSingleton<Core> {
public:
    static constexpr const char* TypeName = "Plushko::Core";
    // World units of height per metre of depth.
    static constexpr float UnitsPerMetre = 3.42f;
    static constexpr int TargetFrameRate = 60;
    static constexpr int StartupStepCount = 10;
    // The settings screen writes the player's vibration switch here; start-up reads it back.
    static constexpr const char* VibrationStatusKey = "vibration_status";

    // Null while no Core is registered.
    static GameScreens* UI();
    static UpgradeController* Upgrades();
    static ToyController* Toys();
    static BlockController* Blocks();
    static Plushko::Claw* Claw();
    static DailyBonus* Bonus();

    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }

    void SetClaw(Plushko::Claw* claw) { _claw = claw; }
    void SetBlocks(BlockController* blocks) { _blocks = blocks; }
    void SetToys(ToyController* toys) { _toys = toys; }
    void SetUpgrades(UpgradeController* upgrades) { _upgrades = upgrades; }
    void SetUI(GameScreens* ui) { _ui = ui; }
    void SetNotification(Initializable* notification) { _notification = notification; }
    void SetToyMachine(ToyMachineLight* toyMachine) { _toyMachine = toyMachine; }
    void SetDailyBonus(DailyBonus* dailyBonus) { _dailyBonus = dailyBonus; }

    // Steps of the start-up routine done so far (0 to StartupStepCount).
    int StartupStepsDone() const { return _stepsDone; }
    bool IsStarted() const { return _stepsDone == StartupStepCount; }
    // Raised after each start-up step with its number; the last one is 9.
    Engine::Event<int> StartupStepDone;

    void Start() override;
    void FixedUpdate() override;

private:
    Engine::Coroutine StartupRoutine();
    void StepDone(int step);

    Plushko::Claw* _claw = nullptr;
    BlockController* _blocks = nullptr;
    ToyController* _toys = nullptr;
    UpgradeController* _upgrades = nullptr;
    GameScreens* _ui = nullptr;
    Initializable* _notification = nullptr;
    ToyMachineLight* _toyMachine = nullptr;
    DailyBonus* _dailyBonus = nullptr;
    float _depth = 0;
    int _stepsDone = 0;
};

} // namespace Plushko
