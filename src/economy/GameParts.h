#pragma once
// The main components of the game scene. scene/ fills it once the scene is built and hands it to
// every component that works with the others; each keeps only the references it uses. The economy
// sees the core's parts only as names and reaches the session through `SessionEvents`.
namespace Plushko {

class BlockController;
class Claw;
class GameScreens;
class SessionController;
class SessionEvents;
class ToyController;
class UpgradeController;

struct GameParts {
    SessionController* session = nullptr;
    Claw* claw = nullptr;
    BlockController* blocks = nullptr;
    ToyController* toys = nullptr;
    UpgradeController* upgrades = nullptr;
    GameScreens* screens = nullptr;
    // `session` as the economy sees it; the scene's wiring fills it from `session`.
    SessionEvents* sessionEvents = nullptr;
};

} // namespace Plushko
