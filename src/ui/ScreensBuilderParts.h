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
// Each runs once, while the scene is built: made small rather than fast (cold).
// The main screen with its upgrade buttons (wired into `upgrades`) and the rating prompt.
[[gnu::cold]] MainUI* BuildMain(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config,
                                UpgradeController* upgrades);
[[gnu::cold]] ScoreUI* BuildScore(Engine::Scene& scene, Engine::Transform* root);
[[gnu::cold]] FinishUI* BuildFinish(Engine::Scene& scene, Engine::Transform* root,
                                    const ScreensConfig& config);
[[gnu::cold]] ReviveUI* BuildRevive(Engine::Scene& scene, Engine::Transform* root,
                                    const ScreensConfig& config);
[[gnu::cold]] OfflineUI* BuildOffline(Engine::Scene& scene, Engine::Transform* root,
                                      const ScreensConfig& config);
[[gnu::cold]] TrophyUI* BuildTrophy(Engine::Scene& scene, Engine::Transform* root,
                                    const ScreensConfig& config);
[[gnu::cold]] DailyBonusUI* BuildDaily(Engine::Scene& scene, Engine::Transform* root,
                                       const ScreensConfig& config);
[[gnu::cold]] TutorialUI* BuildTutorial(Engine::Scene& scene, Engine::Transform* root);
[[gnu::cold]] SettingsUI* BuildSettings(Engine::Scene& scene, Engine::Transform* root,
                                        const ScreensConfig& config);
// The rating prompt: its dim blocker and its panel, hosted by the main screen.
[[gnu::cold]] RateMe* BuildRate(Engine::Scene& scene, Engine::Transform* mainRoot,
                                const ScreensConfig& config);
// The default daily row when the content gives none.
[[gnu::cold]] std::vector<DailyBonusEntryConfig> DefaultDailyBonus();
} // namespace ScreenParts

} // namespace Plushko
