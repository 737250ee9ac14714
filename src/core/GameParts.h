#pragma once
// The main components of the game scene. scene/ fills it once the scene is built and hands it to
// every component that works with the others; each keeps only the references it uses.
namespace Plushko {

class BlockController;
class Claw;
class GameScreens;
class SessionController;
class ToyController;
class UpgradeController;

struct GameParts {
    SessionController* session = nullptr;
    Claw* claw = nullptr;
    BlockController* blocks = nullptr;
    ToyController* toys = nullptr;
    UpgradeController* upgrades = nullptr;
    GameScreens* screens = nullptr;
};

} // namespace Plushko
