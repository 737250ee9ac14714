#include "scene/GameScene.h"

#include "audio/ButtonClickSound.h"
#include "core/BlockController.h"
#include "core/CameraWidthFit.h"
#include "core/Claw.h"
#include "core/Core.h"
#include "core/SessionController.h"
#include "core/ToyController.h"
#include "core/ToyMachineLight.h"
#include "economy/DailyBonusButton.h"
#include "economy/ToyBox.h"
#include "economy/UpgradeController.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "promo/CrossPromoDownloader.h"
#include "scene/IdleFlush.h"
#include "scene/SceneParts.h"
#include "sdk/gameservices/GamePlatform.h"
#include "services/AnalyticsProvider.h"
#include "services/BaseAdsProvider.h"
#include "services/BaseAnalyticsProvider.h"
#include "services/BaseGameServicesProvider.h"
#include "services/BaseRemoteConfigProvider.h"
#include "services/GameServicesProvider.h"
#include "services/InternetChecker.h"
#include "services/ServiceProvider.h"
#include "ui/NotificationController.h"
#include "ui/ScreensBuilder.h"
#include "ui/UIController.h"

namespace Plushko {

namespace {

VelvetineCore::ServiceProvider* BuildServices(Engine::Scene& scene, const ContentConfig& content) {
    auto* analytics =
        scene.CreateGameObject("AnalyticsProvider")->AddComponent<VelvetineCore::AnalyticsProvider>();
    VelvetineCore::AnalyticsSettings analyticsSettings;
    analyticsSettings.SetAttributionApiKey(content.services.attributionApiKey);
    analytics->SetSettings(std::move(analyticsSettings));
    auto* ads = scene.CreateGameObject("AdsProvider")->AddComponent<VelvetineCore::BaseAdsProvider>();
    auto* remote = scene.CreateGameObject("RemoteConfigProvider")
                       ->AddComponent<VelvetineCore::BaseRemoteConfigProvider>();
    auto* games =
        scene.CreateGameObject("GameServicesProvider")->AddComponent<VelvetineCore::GameServicesProvider>();
    const ServicesContentConfig& authored = content.services;
    VelvetineCore::GameServicesSettings gameSettings;
    gameSettings.SetAuthenticateOnStart(authored.authenticateOnStart);
    gameSettings.SetLeaderboardIdAndroid(authored.leaderboardIdAndroid);
    gameSettings.SetLeaderboardIdIos(authored.leaderboardIdIos);
    gameSettings.SetShowLeaderboardUI(authored.showLeaderboardUI);
    gameSettings.SetCloudSaveEnabled(authored.enableCloudSave);
    games->SetSettings(std::move(gameSettings));
    for (const auto& [id, title] : authored.leaderboards)
        Sdk::GameServices::Platform::RegisterLeaderboard(id, title);
    // Its creation step opens storage and starts the providers, before any game component runs.
    return scene.CreateGameObject("ServiceProvider")
        ->AddComponent<VelvetineCore::ServiceProvider>(analytics, ads, remote, games);
}

ScreensConfig MakeScreensConfig(const ContentConfig& content, const GameArt& art) {
    ScreensConfig config;
    config.freeUpgradeChance = content.freeUpgradeChance;
    config.finishTripleShowChance = content.finishTripleShowChance;
    config.offlineTripleShowChance = content.offlineTripleShowChance;
    config.reviveTimerDuration = content.reviveTimerDuration;
    config.rateShowDelay = content.rateShowDelay;
    config.instagramUrl = content.instagramUrl;
    config.facebookUrl = content.facebookUrl;
    config.packageId = content.storePackageId;
    for (size_t i = 0; i < content.toys.size(); ++i)
        config.collection.push_back(
            {content.toys[i].id, content.toys[i].name, content.toys[i].price, art.toys[i].normal});
    for (const auto& day : content.dailyBonus)
        config.dailyBonus.push_back(
            {day.day, static_cast<DailyBonusType>(static_cast<int>(day.type)), day.amount});
    return config;
}

} // namespace

ServiceLayerObjects BuildServiceLayer(Engine::Scene& scene, const ContentConfig& content) {
    ServiceLayerObjects out;
    out.services = BuildServices(scene, content);
    out.internet = scene.CreateGameObject("InternetChecker")->AddComponent<VelvetineCore::InternetChecker>();
    out.internet->SetURL(content.internetProbeUrl);
    return out;
}

void WireGameParts(Engine::Scene& scene, const GameParts& parts) {
    if (parts.session) parts.session->Wire(parts);
    if (parts.claw) parts.claw->Wire(parts);
    if (parts.toys) parts.toys->Wire(parts);
    if (parts.upgrades) parts.upgrades->Wire(parts);
    for (ToyMachineLight* machine : scene.FindObjectsOfType<ToyMachineLight>(true))
        machine->Wire(parts);
    for (ToyBox* box : scene.FindObjectsOfType<ToyBox>(true))
        box->Wire(parts);
    for (DailyBonusButton* day : scene.FindObjectsOfType<DailyBonusButton>(true))
        day->Wire(parts);
    for (UIController* ui : scene.FindObjectsOfType<UIController>(true))
        ui->Wire(parts);
}

GameSceneObjects BuildGameScene(Engine::Scene& scene, const ContentConfig& content) {
    GameSceneObjects out;
    const GameArt art = PaintGameArt(content);

    out.services = BuildServices(scene, content);
    // After the locator: its creation step waits on the remote configuration the locator started.
    scene.CreateGameObject("CrossPromoDownloader")->AddComponent<VelvetineCore::CrossPromoDownloader>();
    auto* internet =
        scene.CreateGameObject("InternetChecker")->AddComponent<VelvetineCore::InternetChecker>();
    internet->SetURL(content.internetProbeUrl);
    out.internet = internet;

    auto* cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject->SetTag(Engine::Camera::MainCameraTag);
    // The dive starts its tween from height 0, where the camera stands at start.
    cameraObject->GetTransform()->SetPosition({0, 0, SceneLayout::CameraZ});
    out.camera = cameraObject->AddComponent<Engine::Camera>();
    out.camera->SetFieldOfView(SceneLayout::FieldOfView);
    cameraObject->AddComponent<CameraWidthFit>()->SetAuthoredFieldOfView(SceneLayout::FieldOfView);
    out.camera->SetBackgroundColor(Engine::Color::FromHex(0x2A1C4F));

    out.core = scene.CreateGameObject("Core")->AddComponent<Core>();
    out.session = scene.CreateGameObject("SessionController")->AddComponent<SessionController>();
    scene.CreateGameObject("IdleFlush")->AddComponent<IdleFlush>()->Watch(out.session);

    out.blocks = BuildShaft(scene, content, art);
    ToyTemplates templates = MakeToyTemplates(content, art);
    out.toys = scene.CreateGameObject("ToyController")->AddComponent<ToyController>();
    out.toys->SetToysPrefabs(templates.prefabs);
    // The level is built here, once: every block gets its copies before the first idle places them.
    out.toys->AssignToysToBlock(*out.blocks);

    BuildShowcase(scene, art);
    out.claw = BuildClaw(scene, cameraObject->GetTransform(), art);
    out.machine = BuildMachine(scene, cameraObject->GetTransform(), art);

    auto* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    canvas->AddComponent<Engine::GraphicRaycaster>();
    BuiltScreens screens = BuildScreens(scene, canvas->GetTransform(), MakeScreensConfig(content, art));
    out.ui = screens.ui;
    out.upgrades = screens.upgrades;

    out.core->SetClaw(out.claw);
    out.core->SetBlocks(out.blocks);
    out.core->SetToys(out.toys);
    out.core->SetUpgrades(screens.upgrades);
    out.core->SetUI(screens.ui);
    out.core->SetNotification(screens.notifications);
    out.core->SetToyMachine(out.machine);
    out.core->SetDailyBonus(screens.dailyBonus);
    WireGameParts(scene, {out.session, out.claw, out.blocks, out.toys, screens.upgrades, screens.ui});
    // Every button of the scene clicks audibly, the ones built inactive included. The shaft holds no
    // button, and most of the scene's objects: it is not searched.
    Engine::GameObject* shaft = out.blocks ? out.blocks->GetTransform()->Root()->GetGameObject() : nullptr;
    for (Engine::GameObject* root : scene.RootObjects()) {
        if (root == shaft) continue;
        for (Engine::Button* button : root->GetComponentsInChildren<Engine::Button>(true))
            if (!button->GetComponent<Velvetine::Audio::ButtonClickSound>())
                button->GetGameObject()->AddComponent<Velvetine::Audio::ButtonClickSound>();
    }
    return out;
}

} // namespace Plushko
