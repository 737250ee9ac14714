// The main, score and rating screens of BuildScreens.
#include "economy/UpgradeController.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShineEffect.h"
#include "engine/video/VideoPlayer.h"
#include "promo/CrossPromo.h"
#include "services/GlobalConstants.h"
#include "ui/Dialog.h"
#include "ui/MainUI.h"
#include "ui/RateMe.h"
#include "ui/ScoreUI.h"
#include "ui/ScreenTools.h"
#include "ui/ScreensBuilderParts.h"
#include "ui/UiConfetti.h"
#include "ui/UpgradeCard.h"
#include "ui/Widgets.h"

namespace Plushko::ScreenParts {

using Engine::Vector2;
using namespace Widgets;
using VelvetineCore::GlobalConstants;

namespace {

struct UpgradeLook {
    UpgradeType type;
    const char* title;
    const char* rvName;
    const char* start;
    const char* end;
    const char* endOne;
    ArtIcon icon;
    ButtonLook look;
};

// An invisible band along the top of the screen, as tall as the machine's top bar there.
void BarGuard(Engine::Scene& scene, Engine::Transform* parent, float height) {
    // Both anchors lie on the parent's top edge, from left to right, so the zero width in the size
    // delta means "as wide as the parent" while the height is taken as given. The pivot at the top
    // edge makes the band hang down from there.
    auto* guard = Engine::CreateUiObject(scene, "BarGuard", parent);
    auto* rect = Engine::RectTransform::Of(guard);
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, height});
    rect->SetAnchoredPosition({0, 0});
    // The alpha of zero hides the picture, but the last argument keeps it a touch target. An empty
    // object without a picture would let touches through.
    Picture(guard, nullptr, Engine::Color::White().WithAlpha(0), true);
}

UpgradeCard* BuildUpgradeCard(Engine::Scene& scene, Engine::Transform* parent, const UpgradeLook& look,
                              float x) {
    const Vector2 size{320, 340};
    // Low on the screen, so the idle claw above them has its own clear spot on every window.
    auto* card =
        Node(scene, std::string("Upgrade_") + look.title, parent, Bottom, {x, 32 + size.y * 0.5f}, size);
    auto* background =
        Picture(card, UiArt::Button(size, look.look.light, look.look.dark), Engine::Color::White(), true);
    UpgradeCard* record = card->AddComponent<UpgradeCard>();
    record->Type = look.type;
    record->StartSymbol = look.start;
    record->EndSymbol = look.end;
    record->EndSymbolOne = look.endOne;
    record->Background = background;
    record->UsableSprite = background->GetSprite();
    record->UnusableSprite = UiArt::Button(size, Desaturated(look.look.light), Desaturated(look.look.dark));
    record->PriceColor = Palette::Gold;
    record->UnaffordableColor = Palette::Red;
    record->Button = card->AddComponent<Engine::Button>();
    record->Button->SetTransition(Engine::SelectionTransition::ColorTintAndScale);
    OpaqueWhenDisabled(record->Button, 1);
    auto* t = card->GetTransform();
    Label(scene, "Title", t, Center, {0, 122}, {290, 60}, look.title, {46});
    Picture(scene, "Icon", t, Center, {0, 42}, {104, 104}, UiArt::Icon(look.icon, 104));
    record->Value = Label(scene, "Value", t, Center, {0, -34}, {290, 70}, "", {60});

    auto* pricePlate =
        Picture(scene, "PricePlate", t, Center, {0, -112}, {270, 78},
                UiArt::Plate({270, 78}, 36, Palette::Ink.WithAlpha(0.55f), Palette::Ink.WithAlpha(0.7f)));
    record->Price =
        Label(scene, "Price", pricePlate->GetTransform(), Center, {0, 2}, {250, 66}, "", {50, Palette::Gold});

    auto* watchAd = Node(scene, "WatchAd", t, Center, {0, -112}, {270, 78});
    Picture(watchAd, UiArt::Plate({270, 78}, 36, Palette::PurpleDark, Palette::PurpleDark));
    Picture(scene, "Video", watchAd->GetTransform(), Center, {-80, 2}, {70, 70},
            UiArt::Icon(ArtIcon::Video, 70));
    Label(scene, "Free", watchAd->GetTransform(), Center, {30, 2}, {150, 66}, "FREE", {48});
    watchAd->SetActive(false);
    record->WatchAd = watchAd;

    // The glint runs inside a mask, so it stays on the card.
    auto* mask = Fill(scene, "ShineMask", t);
    Engine::RectTransform::Of(mask)->Stretch({14, 24}, {14, 14});
    mask->AddComponent<Engine::RectMask>();
    auto* band = Picture(scene, "Band", mask->GetTransform(), Center, {-400, 0}, {70, 460}, nullptr,
                         Engine::Color::White().WithAlpha(0.35f));
    band->GetTransform()->SetLocalEulerAngles({0, 0, -18});
    band->GetGameObject()->SetActive(false);
    record->Shine = card->AddComponent<Engine::ShineEffect>();
    record->Shine->_band = band;
    return record;
}

} // namespace

MainUI* BuildMain(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config,
                  UpgradeController* upgrades) {
    Engine::CanvasGroup* group = nullptr;
    auto* screen = ScreenRoot(scene, "MainUI", root, &group);
    auto* t = screen->GetTransform();
    auto* main = screen->AddComponent<MainUI>();
    main->_mainGroup = group;

    // The machine's top bar, edge to edge, catches touches, so a finger on it never starts a dive.
    BarGuard(scene, t, 240);
    auto* topBar = Node(scene, "TopBar", t, Top, {0, -120}, {1080, 200});
    auto* plate =
        Picture(scene, "MoneyPlate", topBar->GetTransform(), Center, {0, 0}, {540, 124},
                UiArt::Plate({540, 124}, 62, Palette::Ink.WithAlpha(0.55f), Palette::Ink.WithAlpha(0.75f)));
    plate->SetRaycastTarget(true);
    Picture(scene, "Coin", plate->GetTransform(), Center, {-205, 0}, {104, 104},
            UiArt::Icon(ArtIcon::Coin, 104));
    main->_moneyText = Label(scene, "Money", plate->GetTransform(), Center, {40, 2}, {380, 110}, "$0", {80});
    IconButton(scene, "Settings", topBar->GetTransform(), Center, {430, 0}, 132, BlueButton, ArtIcon::Gear);
    main->_topLayer = Engine::RectTransform::Of(topBar);

    auto* title = Label(scene, "Title", t, Top, {0, -300}, {600, 120}, "PLUSHKO", {110, Palette::Gold});
    title->SetColor(Palette::Gold);

    // The idle claw's place on screen, kept there by the machine's column: the hint stands above the
    // claw and the hand beside it, pointing at the play field, so neither covers the claw or the other.
    auto* spot = Node(scene, "ClawSpot", t, Bottom, {0, 640}, {0, 0});
    main->_clawHint = spot->AddComponent<Engine::CanvasGroup>();
    main->_clawHint->SetBlocksRaycasts(false);
    main->_tutorialText =
        Label(scene, "Hint", spot->GetTransform(), Center, {0, 300}, {960, 120}, "HOLD TO DIVE!", {88});
    auto* finger = Picture(scene, "Finger", spot->GetTransform(), Center, {190, 60}, {150, 150},
                           UiArt::Icon(ArtIcon::Finger, 150));
    finger->GetTransform()->SetLocalEulerAngles({0, 0, 24});
    Engine::Tweens::LocalMoveY(finger->GetTransform(), finger->GetTransform()->LocalPosition().y - 30, 0.6f)
        .SetEase(Engine::Ease::InOutSine)
        .SetLoops(-1, Engine::LoopType::Yoyo);

    // Named after the screen it opens: "TOYS" is the toy-count upgrade's card. Left of the claw,
    // above the cards.
    auto toys = PillButton(scene, "ToysButton", t, Bottom, {-312, 520}, {440, 132}, PinkButton, "COLLECTION",
                           40, UiArt::Icon(ArtIcon::Trophy, 84));
    main->_toysButton = toys.button;
    auto* alert = Picture(scene, "NewToyAlert", toys.button->GetTransform(), Center, {-200, 50}, {78, 78},
                          UiArt::Badge(78, Palette::Red));
    Label(scene, "Mark", alert->GetTransform(), Center, {0, 2}, {60, 60}, "!", {54});
    alert->GetGameObject()->SetActive(false);
    main->_alert = alert->GetGameObject();

    // A small card at the right under the title, above the shelf's toys and clear of every button.
    constexpr float PromoScale = 0.78f;
    auto* crossPromo = BuildPromoCard(
        scene, t, TopRight,
        {-24 - PromoCardSize.x * PromoScale * 0.5f, -380 - PromoCardSize.y * PromoScale * 0.5f}, PromoScale);
    main->_crossPromo = crossPromo;

    const UpgradeLook looks[] = {
        {UpgradeType::depth, "DEPTH", GlobalConstants::RVFreeDepth, "", "m", "", ArtIcon::Depth, BlueButton},
        {UpgradeType::toys, "TOYS", GlobalConstants::RVFreeToy, "", " toys", " toy", ArtIcon::Claw,
         PinkButton},
        {UpgradeType::offline, "OFFLINE", GlobalConstants::RVFreeOffline, "$", "/min", "", ArtIcon::Moon,
         PurpleButton},
    };
    float x = -350;
    for (const auto& look : looks) {
        UpgradeCard* card = BuildUpgradeCard(scene, t, look, x);
        main->_upgradeCards.push_back(card);
        UpgradeButton button;
        button.Type = look.type;
        button.RVName = look.rvName;
        button.View = card;
        upgrades->_upgradesButtons.push_back(button);
        x += 350;
    }

    // The collection tutorial's dim layer, with the pointer over the toys button.
    auto* dim = Dim(scene, "TutorialBackground", t);
    // The dim reaches past the column; what it shows is laid out in the column again.
    auto* inside = Fill(scene, "Inside", dim->GetTransform());
    Engine::RectTransform::Of(inside)->Stretch({DimReach, DimReach}, {DimReach, DimReach});
    auto* arrow = Picture(scene, "TutorialArrow", inside->GetTransform(), Bottom, {-312, 700}, {150, 150},
                          UiArt::Icon(ArtIcon::Arrow, 150));
    main->_tutorialArrow = arrow->GetRectTransform();
    Label(scene, "Hint", inside->GetTransform(), Bottom, {0, 1120}, {900, 200},
          "NEW TOY!\nCOLLECT YOUR REWARD", {64});
    dim->GetGameObject()->SetActive(false);
    main->_tutorialBackground = dim->GetGameObject();

    main->_rateMe = BuildRate(scene, t, config);
    screen->SetActive(false);
    return main;
}

RateMe* BuildRate(Engine::Scene& scene, Engine::Transform* mainRoot, const ScreensConfig& config) {
    auto* blocker = Dim(scene, "RateBlocker", mainRoot, 1.f);
    blocker->SetColor(Palette::Dim.WithAlpha(0));
    blocker->GetGameObject()->SetActive(false);

    const Vector2 size{920, 820};
    // Waits below the bottom edge of the tallest screens until it slides in.
    auto dialog = Dialog(scene, mainRoot, size, Palette::Gold, "ENJOYING PLUSHKO?", {0, -2600}, "RatePanel");
    dialog.fit->_top = 240 + 24; // the top bar
    dialog.fit->_move = false;   // it slides in to the centre on its own
    auto* t = dialog.panel;
    auto* panel = t->GetGameObject();
    Label(scene, "Text", t, Center, {0, 250}, {780, 70}, "Tap the stars and rate us!",
          {TypeScale::Body, Palette::Ink, false, false});

    auto* stars = Node(scene, "Stars", t, Center, {0, 100}, {800, 150});
    auto* row = stars->AddComponent<RateMeStars>();
    for (int i = 0; i < 5; ++i) {
        auto* star = Node(scene, "Star" + std::to_string(i + 1), stars->GetTransform(), Center,
                          {-300.f + 150.f * i, 0}, {140, 140});
        Picture(star, UiArt::Icon(ArtIcon::StarEmpty, 140), Engine::Color::White(), true);
        auto* button = star->AddComponent<Engine::Button>();
        button->SetTransition(Engine::SelectionTransition::Scale);
        auto* lit = Picture(scene, "Lit", star->GetTransform(), Center, {0, 0}, {140, 140},
                            UiArt::Icon(ArtIcon::Star, 140));
        lit->GetGameObject()->SetActive(false);
        row->stars.push_back({button, lit->GetGameObject()});
    }

    auto* rate = panel->AddComponent<RateMe>();
    rate->_blocker = blocker->GetGameObject();
    rate->_showDelay = config.rateShowDelay;
    rate->_packageId = config.packageId;
    auto rateButton = PillButton(scene, "Rate", t, Center, {0, -90}, {560, 150}, GreenButton, "RATE", 64);
    rateButton.button->OnClick().Subscribe([rate] { rate->RateGame(true); });
    auto later = PillButton(scene, "NotNow", t, Center, {0, -260}, {440, 120}, GreyButton, "NOT NOW", 48);
    later.button->OnClick().Subscribe([rate] { rate->RateGame(false); });
    return rate;
}

ScoreUI* BuildScore(Engine::Scene& scene, Engine::Transform* root) {
    Engine::CanvasGroup* group = nullptr;
    auto* screen = ScreenRoot(scene, "ScoreUI", root, &group);
    auto* t = screen->GetTransform();
    auto* score = screen->AddComponent<ScoreUI>();
    score->_scoreGroup = group;
    BarGuard(scene, t, 380); // the bar stands lower during the dive

    // Centred on the machine's top bar as it stands lowered during the dive.
    auto* plate =
        Picture(scene, "ToysLeft", t, Top, {0, -230}, {560, 180},
                UiArt::Plate({560, 180}, 64, Palette::Ink.WithAlpha(0.5f), Palette::Ink.WithAlpha(0.75f)));
    plate->SetRaycastTarget(true);
    Picture(scene, "Claw", plate->GetTransform(), Center, {-190, 0}, {130, 130},
            UiArt::Icon(ArtIcon::Claw, 130));
    score->_toysLeftCount =
        Label(scene, "Count", plate->GetTransform(), Center, {60, 22}, {300, 120}, "0", {110});
    Label(scene, "Caption", plate->GetTransform(), Center, {60, -58}, {320, 50}, "TOYS LEFT",
          {40, Palette::Gold});

    // Clipped to the machine's column: on a wide window it must not fly out into the room.
    auto* confettiClip = Fill(scene, "ConfettiClip", t);
    confettiClip->AddComponent<Engine::RectMask>();
    auto confettiNode = Node(scene, "Confetti", confettiClip->GetTransform(), Bottom, {0, -10}, {1080, 20});
    auto* confetti = confettiNode->AddComponent<UiConfetti>();
    confetti->_rate = 70;
    confetti->_speedMin = 1500;
    confetti->_speedMax = 2300;
    confetti->_colors = {Palette::Gold, Palette::Pink, Palette::Blue, Palette::Green, Palette::Purple};
    confetti->Prewarm();
    score->_confetti = confetti;

    // Below the claw, which collects at its idle spot.
    auto speed = PillButton(scene, "TapToSpeedUp", t, Bottom, {0, 200}, {760, 180}, GoldButton,
                            "TAP TO SPEED UP!", 60);
    Engine::Tweens::Scale(speed.button->GetTransform(), 1.06f, 0.4f)
        .SetEase(Engine::Ease::InOutSine)
        .SetLoops(-1, Engine::LoopType::Yoyo);
    speed.button->GetGameObject()->SetActive(false);
    score->_tapToSpeedUp = speed.button->GetGameObject();
    screen->SetActive(false);
    return score;
}

} // namespace Plushko::ScreenParts
