/*
 * Assembles the UI tree in one pass and hands back the parts its caller needs. The progression
 * components come first, because the main screen wires its cards into the upgrade controller; then
 * the column with the screens, the coin layer and the splash. Links are made once both ends exist:
 * the gear to the settings, the keys to their buttons, one coin flight to three screens, and the
 * screens to the UI controller.
 */
#include "ui/ScreensBuilder.h"

#include <utility>

#include "economy/PlayedDaysCounter.h"
#include "economy/UpgradeController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/DailyBonusUI.h"
#include "ui/FinishUI.h"
#include "ui/MachineColumn.h"
#include "ui/MainUI.h"
#include "ui/NotificationController.h"
#include "ui/OfflineUI.h"
#include "ui/ReviveUI.h"
#include "ui/RewardFlight.h"
#include "ui/ScoreUI.h"
#include "ui/ScreensBuilderParts.h"
#include "ui/SettingsUI.h"
#include "ui/TrophyUI.h"
#include "ui/TutorialUI.h"
#include "ui/UIController.h"
#include "ui/Widgets.h"

namespace Plushko {

BuiltScreens BuildScreens(Engine::Scene& scene, Engine::Transform* canvasRoot, const ScreensConfig& config) {
    BuiltScreens built;
    // Has no parent, so it sits outside the canvas and switching a screen off leaves these
    // components active.
    auto* progression = scene.CreateGameObject("Progression", nullptr);
    built.upgrades = progression->AddComponent<UpgradeController>();
    built.upgrades->_freeUpgradeChance = config.freeUpgradeChance;
    built.dailyBonus = progression->AddComponent<DailyBonus>();
    built.playedDays = progression->AddComponent<PlayedDaysCounter>();
    built.notifications = progression->AddComponent<NotificationController>();

    auto* columnObject = Engine::CreateUiObject(scene, "MachineColumn", canvasRoot);
    built.column = columnObject->AddComponent<MachineColumn>();
    built.column->SetColumn(Engine::RectTransform::Of(columnObject));
    Engine::Transform* column = columnObject->GetTransform();
    built.column->Fit();

    // Sibling order is drawing order: popups over the main screen, the launch cover over all.
    MainUI* main = ScreenParts::BuildMain(scene, column, config, built.upgrades);
    ScoreUI* score = ScreenParts::BuildScore(scene, column);
    TrophyUI* trophy = ScreenParts::BuildTrophy(scene, column, config);
    FinishUI* finish = ScreenParts::BuildFinish(scene, column, config);
    OfflineUI* offline = ScreenParts::BuildOffline(scene, column, config);
    Plushko::DailyBonusUI* daily = ScreenParts::BuildDaily(scene, column, config);
    ReviveUI* revive = ScreenParts::BuildRevive(scene, column, config);
    TutorialUI* tutorial = ScreenParts::BuildTutorial(scene, column);
    SettingsUI* settings = ScreenParts::BuildSettings(scene, column, config);

    // The path follows the node names given in BuildMain; after a rename there the lookup finds
    // nothing and the gear opens nothing, with no error. The handler copies the pointer, since it
    // runs after this function has returned.
    if (auto* gear = main->GetTransform()->Find("TopBar/Settings"))
        if (auto* button = gear->GetGameObject()->GetComponent<Engine::Button>())
            button->OnClick().Subscribe([settings] { settings->Show(); });

    // What Escape (and a pad's B or Start) presses: the top-most of these that a tap could reach.
    static constexpr std::pair<const char*, Engine::KeyRole> KeyRoles[] = {
        {"MainUI/TopBar/Settings", Engine::KeyRole::Settings},
        {"SettingsUI/Panel/Close", Engine::KeyRole::Back},
        {"TrophyUI/Header/Back", Engine::KeyRole::Back},
        {"ReviveUI/ReviveGroup/Background", Engine::KeyRole::Back},
        {"TutorialUI/Panel/Exit", Engine::KeyRole::Back},
        {"MainUI/RatePanel/NotNow", Engine::KeyRole::Back},
        {"DailyBonusUI/Continue", Engine::KeyRole::Back},
    };
    // Paths start below the column, so the first name is a screen's root node. A path that leads
    // nowhere, or to a node without a button, is skipped silently: keep the table in step with the
    // node names.
    for (const auto& [path, role] : KeyRoles)
        if (auto* t = column->Find(path))
            if (auto* button = t->GetGameObject()->GetComponent<Engine::Button>()) button->SetKeyRole(role);
    // Above every screen: the coins of a paid reward, which outlive the dialog that paid it.
    auto* coins = Widgets::Fill(scene, "RewardCoins", canvasRoot);
    auto* flight = coins->AddComponent<RewardFlight>();
    // The full stock of coins is made here, inactive, and handed over in the flight's own list.
    for (int i = 0; i < RewardFlight::MaxCoins; ++i) {
        auto* coin = Widgets::Picture(scene, "Coin", coins->GetTransform(), {0, 0}, {0, 0}, {112, 112},
                                      UiArt::Icon(ArtIcon::Coin, 112));
        coin->GetGameObject()->SetActive(false);
        flight->_coins.push_back(coin);
    }
    // These three screens share the one flight, and so the same MaxCoins coins.
    finish->_flight = flight;
    offline->_flight = flight;
    daily->_flight = flight;

    // Created after the column and the coins, so it is drawn over both; a new layer that must stay
    // under the cover has to be created before this point.
    auto* splash = Widgets::Fill(scene, "FakeSplash", canvasRoot);
    auto* splashImage = Widgets::Picture(splash, nullptr, Palette::Ink, true);

    auto* controllerObject = scene.CreateGameObject("UIController", canvasRoot);
    built.ui = controllerObject->AddComponent<UIController>();
    // The settings and the tutorial are not in this list; the controller gets them through fields
    // of their own below.
    built.ui->SetScreens({main, finish, score, offline, trophy, revive, daily});
    built.ui->_fakeSplash = splashImage;
    built.ui->_settingsUi = settings;
    built.ui->_tutorialUi = tutorial;
    return built;
}

} // namespace Plushko
