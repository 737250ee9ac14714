/*
 * Turns the content data into a complete playable scene and hands back pointers to its main
 * objects. Providers get their settings before the service locator starts them, and an object is
 * built before another one is given a pointer to it. The two searches over the scene, for wiring
 * and for button sounds, come last because they reach only what already exists. Hooks can swap a
 * provider or adjust the screens' values along the way, and the same service builders also serve a
 * smaller scene made of services alone.
 */
#include "scene/GameScene.h"

#include "audio/AudioControllerBase.h"
#include "audio/ButtonClickSound.h"
#include "core/BlockController.h"
#include "core/CameraWidthFit.h"
#include "core/CatchEffects.h"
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
#include "engine/ui/RectTransform.h"
#include "promo/CrossPromoDownloader.h"
#include "scene/IdleFlush.h"
#include "scene/SceneParts.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/gameservices/GamePlatform.h"
#include "services/AdsProvider.h"
#include "services/AnalyticsProvider.h"
#include "services/BaseAnalyticsProvider.h"
#include "services/BaseGameServicesProvider.h"
#include "services/GameServicesProvider.h"
#include "services/InternetChecker.h"
#include "services/RemoteConfigProvider.h"
#include "services/RemoteConfigSettings.h"
#include "services/ServiceProvider.h"
#include "ui/MachineColumn.h"
#include "ui/NotificationController.h"
#include "ui/ScreensBuilder.h"
#include "ui/SettingsUI.h"
#include "ui/UIController.h"

namespace Plushko {

namespace {

VelvetineCore::AdsProvider* BuildAds(Engine::Scene& scene, const ContentConfig& content,
                                     VelvetineCore::InternetChecker* internet) {
    // Works on a copy, so the server address set next does not touch the content's own network
    // settings.
    Sdk::AdNetworkSettings network = content.ads.network;
    network.serverUrl = content.internetProbeUrl;
    auto* sdk = scene.CreateGameObject("AdNetwork")->AddComponent<Sdk::AdNetwork>();
    sdk->Configure(std::move(network));
    // A load asks the server the connection probe asks, so "reachable" means one thing to both.
    Engine::Weak<VelvetineCore::InternetChecker> probe(internet);
    // The callback asks the checker for its address at each call, so a later change there reaches
    // the ad network too. The weak handle turns empty once the checker is destroyed, and the
    // fallback is captured by value so that the callback does not lean on the lifetime of
    // `content`.
    sdk->SetServerUrlSource([probe, fallback = content.internetProbeUrl]() -> const std::string& {
        return probe ? probe->URL() : fallback;
    });
    auto* ads = scene.CreateGameObject("AdsProvider")->AddComponent<VelvetineCore::AdsProvider>();
    ads->SetSettings({content.ads.iosAppKey, content.ads.androidAppKey, content.ads.bannerDisabled});
    ads->SetNetwork(sdk);
    // Ads reach the settings screen and the audio controller only through these three callbacks:
    // two that read the sound state and one that mutes. None of them captures anything, so they
    // hold no object that could die before the provider.
    ads->SetSoundHooks(
        {[] { return SettingsUI::IsSoundMuted(); },
         [] { return Velvetine::Audio::AudioControllerBase::IsEnabledSounds(); },
         [](bool muted) { Velvetine::Audio::AudioControllerBase::MuteAllStreams(muted, false); }});
    return ads;
}

VelvetineCore::BaseAnalyticsProvider* BuildAnalytics(Engine::Scene& scene, const ContentConfig& content) {
    auto* analytics =
        scene.CreateGameObject("AnalyticsProvider")->AddComponent<VelvetineCore::AnalyticsProvider>();
    VelvetineCore::AnalyticsSettings analyticsSettings;
    analyticsSettings.SetAttributionApiKey(content.services.attributionApiKey);
    // Settings have to be in place before BuildServices creates the locator, because that step
    // starts the provider. The same holds for the other builders here.
    analytics->SetSettings(std::move(analyticsSettings));
    return analytics;
}

VelvetineCore::BaseRemoteConfigProvider* BuildRemoteConfig(Engine::Scene& scene,
                                                           const ContentConfig& content) {
    auto* remote =
        scene.CreateGameObject("RemoteConfigProvider")->AddComponent<VelvetineCore::RemoteConfigProvider>();
    remote->SetAddress(content.remoteConfig.url);
    return remote;
}

VelvetineCore::BaseGameServicesProvider* BuildGameServices(Engine::Scene& scene,
                                                           const ContentConfig& content) {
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
    // Titles are registered with the platform class and not with the provider built above, so a
    // scene whose hook replaces the game services registers none of them here.
    for (const auto& [id, title] : authored.leaderboards)
        Sdk::GameServices::Platform::RegisterLeaderboard(id, title);
    return games;
}

// Collects the four providers, each from its hook or from the builder above, and passes them to
// the locator in one call. The promo host is joined with "/config.json" as it stands, so it is
// expected without a closing slash.
VelvetineCore::ServiceProvider* BuildServices(Engine::Scene& scene, const ContentConfig& content,
                                              VelvetineCore::InternetChecker* internet,
                                              const GameSceneHooks& hooks) {
    // An empty hook selects the game's own builder. A hook that is set decides alone: if it
    // returns null, that null goes to the locator and no default steps in.
    auto* analytics = hooks.analytics ? hooks.analytics(scene) : BuildAnalytics(scene, content);
    // With an ads hook no AdNetwork object is created here, which is why FitScreensToMachine
    // searches for one instead of counting on it.
    VelvetineCore::BaseAdsProvider* ads = hooks.ads ? hooks.ads(scene) : BuildAds(scene, content, internet);
    // An address set in code before the scene is built (a test's local server) wins over the file's.
    if (VelvetineCore::RemoteConfigSettings::PromoConfigURL() ==
        VelvetineCore::RemoteConfigSettings::DefaultPromoConfigURL)
        VelvetineCore::RemoteConfigSettings::SetPromoConfigURL(content.remoteConfig.promoConfigHost +
                                                               "/config.json");
    auto* remote = hooks.remoteConfig ? hooks.remoteConfig(scene) : BuildRemoteConfig(scene, content);
    auto* games = hooks.gameServices ? hooks.gameServices(scene) : BuildGameServices(scene, content);
    // Its creation step opens storage and starts the providers, before any game component runs.
    return scene.CreateGameObject("ServiceProvider")
        ->AddComponent<VelvetineCore::ServiceProvider>(analytics, ads, remote, games);
}

// The screens' column stands over the machine's inner area; the banner's room under it is kept from
// the start (unless banners are off), and the idle claw's place on screen is the main screen's
// "ClawSpot", where its hint and hand are laid out around it.
void FitScreensToMachine(Engine::Scene& scene, MachineColumn& column, const ContentConfig& content,
                         Claw* claw) {
    // The first value is the distance from the camera to the play plane: the camera starts at z =
    // CameraZ and the plane lies at z = 0, so it is the negated CameraZ.
    column.SetMachine({-SceneLayout::CameraZ, SceneLayout::InnerHalfWidth});
    if (auto* network = scene.FindObjectOfType<Sdk::AdNetwork>(true)) {
        // Room and banner are handled apart. With banners off no room is reserved, yet the column
        // still receives the banner object if the network has one.
        if (!content.ads.bannerDisabled) column.SetBannerRoom(Sdk::AdNetwork::BannerHeight);
        if (Engine::Transform* banner = network->GetTransform()->Find("AdCanvas/Banner"))
            column.SetBanner(Engine::RectTransform::Of(banner->GetGameObject()),
                             Sdk::AdNetwork::BannerHeight);
    }
    // Without a claw, or without a "ClawSpot" under "MainUI", the column simply gets no spot. The
    // path is matched by name, so renaming either object drops the link silently.
    if (claw)
        if (Engine::Transform* spot = column.GetTransform()->Find("MainUI/ClawSpot"))
            column.SetSpot(Engine::RectTransform::Of(spot->GetGameObject()), claw->GetTransform());
    // Comes after all the setters, so that this fit already takes the machine, the banner and the
    // spot into account.
    column.Fit();
}

// The scene's root objects but the shaft's.
std::vector<Engine::GameObject*> RootsOutsideShaft(Engine::Scene& scene, BlockController* blocks) {
    // The whole hierarchy that holds the block controller is left out, not just its own object.
    // With null `blocks` nothing is removed and the full list comes back.
    Engine::GameObject* shaft = blocks ? blocks->GetTransform()->Root()->GetGameObject() : nullptr;
    // A copy of the list, so erasing from it leaves the scene as it was.
    std::vector<Engine::GameObject*> roots = scene.RootObjects();
    std::erase(roots, shaft);
    return roots;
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
    // Toy i of the content takes picture i of the art. Both lists must have the same order and
    // `art.toys` must be at least as long, which holds when the art was painted from this same
    // content.
    for (size_t i = 0; i < content.toys.size(); ++i)
        config.collection.push_back(
            {content.toys[i].id, content.toys[i].name, content.toys[i].price, art.toys[i].normal});
    // The bonus kind crosses over by its number. Both enums must number their kinds alike, or a
    // day would show a different reward from the authored one.
    for (const auto& day : content.dailyBonus)
        config.dailyBonus.push_back(
            {day.day, static_cast<DailyBonusType>(static_cast<int>(day.type)), day.amount});
    return config;
}

} // namespace

// Passes empty hooks, so all four providers are the game's own. No art, camera or game component
// is made here.
ServiceLayerObjects BuildServiceLayer(Engine::Scene& scene, const ContentConfig& content) {
    ServiceLayerObjects out;
    // Before the providers start: the ad network asks the probe's server.
    out.internet = scene.CreateGameObject("InternetChecker")->AddComponent<VelvetineCore::InternetChecker>();
    out.internet->SetURL(content.internetProbeUrl);
    out.services = BuildServices(scene, content, out.internet, {});
    return out;
}

// Single parts are wired straight from the struct, while kinds that may occur many times are found
// by searching. The block controller is only passed on to the others and is not wired itself.
void WireGameParts(Engine::Scene& scene, const GameParts& given) {
    GameParts parts = given;
    // Derived from `session` whatever the caller put there, and set before the first Wire call
    // because each receives the finished struct. A null session leaves it null.
    parts.sessionEvents = parts.session;
    if (parts.session) parts.session->Wire(parts);
    if (parts.claw) parts.claw->Wire(parts);
    if (parts.toys) parts.toys->Wire(parts);
    if (parts.upgrades) parts.upgrades->Wire(parts);
    // The shaft holds none of these and most of the scene's objects: it is not searched.
    for (Engine::GameObject* root : RootsOutsideShaft(scene, parts.blocks)) {
        for (ToyMachineLight* machine : root->GetComponentsInChildren<ToyMachineLight>(true))
            machine->Wire(parts);
        for (ToyBox* box : root->GetComponentsInChildren<ToyBox>(true))
            box->Wire(parts);
        for (DailyBonusButton* day : root->GetComponentsInChildren<DailyBonusButton>(true))
            day->Wire(parts);
        // Controllers are found by search and not taken from `parts.ui`, so one that the caller
        // did not name is wired as well.
        for (UIController* ui : root->GetComponentsInChildren<UIController>(true))
            ui->Wire(parts);
    }
}

// The returned pointers refer to objects that live in `scene`, so they are of use only as long as
// those objects exist.
GameSceneObjects BuildGameScene(Engine::Scene& scene, const ContentConfig& content,
                                const GameSceneHooks& hooks) {
    GameSceneObjects out;
    // One painted set serves the shaft, the toys, the machine, the room and the screens.
    const GameArt art = PaintGameArt(content);

    // Before the providers start: the ad network asks the probe's server.
    auto* internet =
        scene.CreateGameObject("InternetChecker")->AddComponent<VelvetineCore::InternetChecker>();
    internet->SetURL(content.internetProbeUrl);
    out.internet = internet;
    out.services = BuildServices(scene, content, internet, hooks);
    // After the locator: its creation step waits on the remote configuration the locator started.
    scene.CreateGameObject("CrossPromoDownloader")->AddComponent<VelvetineCore::CrossPromoDownloader>();

    auto* cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject->SetTag(Engine::Camera::MainCameraTag);
    // The dive starts its tween from height 0, where the camera stands at start.
    cameraObject->GetTransform()->SetPosition({0, 0, SceneLayout::CameraZ});
    out.camera = cameraObject->AddComponent<Engine::Camera>();
    out.camera->SetFieldOfView(SceneLayout::FieldOfView);
    auto* fit = cameraObject->AddComponent<CameraWidthFit>();
    // Uses the same camera distance as the screens' column. The minimum half-height is also the
    // view that BuildRoom places its floor for.
    fit->SetFraming({-SceneLayout::CameraZ, SceneLayout::FramedHalfWidth, SceneLayout::MinimumHalfHeight});
    out.camera->SetBackgroundColor(Engine::Color::FromHex(0x2A1C4F));

    out.core = scene.CreateGameObject("Core")->AddComponent<Core>();
    out.session = scene.CreateGameObject("SessionController")->AddComponent<SessionController>();
    // Needs the session built above, since Watch subscribes to its events at once.
    scene.CreateGameObject("IdleFlush")->AddComponent<IdleFlush>()->Watch(out.session);

    out.blocks = BuildShaft(scene, content, art);
    ToyTemplates templates = MakeToyTemplates(content, art);
    out.toys = scene.CreateGameObject("ToyController")->AddComponent<ToyController>();
    // Prefabs go in before the assignment below, which makes the blocks' copies from them. The
    // shaft must exist by then too, as it is passed by reference.
    out.toys->SetToysPrefabs(templates.prefabs);
    // The level is built here, once: every block gets its copies before the first idle places them.
    out.toys->AssignToysToBlock(*out.blocks);

    BuildShowcase(scene, art);
    // Claw, machine, room and effects hang under the camera and travel with it, while the showcase
    // is given no camera and stays where it was built.
    out.claw = BuildClaw(scene, cameraObject->GetTransform(), art);
    out.machine = BuildMachine(scene, cameraObject->GetTransform(), art);
    fit->SetSideArt(BuildRoom(scene, cameraObject->GetTransform(), art));
    // Follows the claw and the machine because it takes pointers to both and looks up the claw's
    // "Body" child.
    BuildCatchEffects(scene, cameraObject->GetTransform(), out.claw, out.machine, art)->Watch(out.toys);

    auto* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    canvas->AddComponent<Engine::GraphicRaycaster>();
    ScreensConfig screensConfig = MakeScreensConfig(content, art);
    // The last moment at which a hook can change a value, because the screens are built from this
    // config on the next line.
    if (hooks.screens) hooks.screens(screensConfig);
    BuiltScreens screens = BuildScreens(scene, canvas->GetTransform(), screensConfig);
    out.ui = screens.ui;
    out.upgrades = screens.upgrades;
    out.screens = screens;
    // Takes the column by reference, so BuildScreens must have delivered one.
    FitScreensToMachine(scene, *screens.column, content, out.claw);

    out.core->SetClaw(out.claw);
    out.core->SetBlocks(out.blocks);
    out.core->SetToys(out.toys);
    out.core->SetUpgrades(screens.upgrades);
    out.core->SetUI(screens.ui);
    out.core->SetNotification(screens.notifications);
    out.core->SetToyMachine(out.machine);
    out.core->SetDailyBonus(screens.dailyBonus);
    // The parts are listed in the order of the struct's fields, and `sessionEvents` is left for
    // WireGameParts to fill. The screens have to stand by now, or their components would be missed
    // by its search.
    WireGameParts(scene, {out.session, out.claw, out.blocks, out.toys, screens.upgrades, screens.ui});
    // Every button of the scene clicks audibly, the ones built inactive included. The shaft holds no
    // button, and most of the scene's objects: it is not searched.
    for (Engine::GameObject* root : RootsOutsideShaft(scene, out.blocks)) {
        // A button that already carries a click sound keeps it and gets no second one. Buttons
        // created after this loop are not covered by it.
        for (Engine::Button* button : root->GetComponentsInChildren<Engine::Button>(true))
            if (!button->GetComponent<Velvetine::Audio::ButtonClickSound>())
                button->GetGameObject()->AddComponent<Velvetine::Audio::ButtonClickSound>();
    }
    return out;
}

} // namespace Plushko
