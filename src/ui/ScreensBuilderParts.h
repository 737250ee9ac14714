#pragma once
// The per-screen halves of BuildScreens.
#include "engine/core/Scene.h"
#include "ui/ScreensBuilder.h"

namespace Plushko {

class MainUI;
class ScoreUI;
class FinishUI;
class ReviveUI;
class OfflineUI;
class TrophyUI;
class DailyBonusUI;
class TutorialUI;
class SettingsUI;
class RateMe;

namespace ScreenParts {
// The main screen with its upgrade buttons (wired into `upgrades`) and the rating prompt.
MainUI* BuildMain(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config,
                  UpgradeController* upgrades);
ScoreUI* BuildScore(Engine::Scene& scene, Engine::Transform* root);
FinishUI* BuildFinish(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config);
ReviveUI* BuildRevive(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config);
OfflineUI* BuildOffline(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config);
TrophyUI* BuildTrophy(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config);
DailyBonusUI* BuildDaily(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config);
TutorialUI* BuildTutorial(Engine::Scene& scene, Engine::Transform* root);
SettingsUI* BuildSettings(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config);
// The rating prompt: its dim blocker and its panel, hosted by the main screen.
RateMe* BuildRate(Engine::Scene& scene, Engine::Transform* mainRoot, const ScreensConfig& config);
// The default daily row when the content gives none.
std::vector<DailyBonusEntryConfig> DefaultDailyBonus();
} // namespace ScreenParts

} // namespace Plushko
