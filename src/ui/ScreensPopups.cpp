// The finish, revive and offline screens of BuildScreens.
#include "economy/RewardButton.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/Dialog.h"
#include "ui/FinishUI.h"
#include "ui/OfflineUI.h"
#include "ui/ReviveUI.h"
#include "ui/RewardFlight.h"
#include "ui/RewardOfferUI.h"
#include "ui/ScreensBuilderParts.h"
#include "ui/UiConfetti.h"
#include "ui/Widgets.h"

namespace Plushko::ScreenParts {

using Engine::Vector2;
using namespace Widgets;

namespace {

// Builds the three popups shown over a dim layer: the finish, revive and offline screens. Each one
// gets its framed card from PopupPanel, places its own contents relative to that card's centre,
// and stores the parts it needs in its component. The finish and offline screens share one layout
// of amount, video button and claim button, and start with the whole screen switched off. The
// revive screen differs: its root stays on and just the offer group inside it is hidden. Cannon
// makes the pair of confetti bursts for the finish screen.
UiConfetti* Cannon(Engine::Scene& scene, Engine::Transform* parent, float x, float tilt) {
    auto* node = Node(scene, x < 0 ? "ConfettiLeft" : "ConfettiRight", parent, Bottom, {x, 0}, {60, 60});
    auto* confetti = node->AddComponent<UiConfetti>();
    // A single burst of 70 pieces, unlike the score screen's confetti, which is given a rate.
    confetti->_loop = false;
    confetti->_burst = 70;
    confetti->_spreadDegrees = 18;
    confetti->_speedMin = 1700;
    confetti->_speedMax = 2600;
    confetti->_colors = {Palette::Gold, Palette::Pink, Palette::Blue, Palette::Green, Palette::Purple};
    node->GetTransform()->SetLocalEulerAngles({0, 0, tilt});
    confetti->Prewarm();
    return confetti;
}

// Rays turning slowly behind a big reward, with a few twinkles; hidden unless the reward is big.
[[gnu::cold]] Engine::GameObject* BigRewardRays(Engine::Scene& scene, Engine::Transform* parent,
                                                Vector2 position, float diameter) {
    auto* root = Node(scene, "Rays", parent, Center, position, {diameter, diameter});
    auto* rays = Picture(scene, "Beams", root->GetTransform(), Center, {0, 0}, {diameter, diameter},
                         UiArt::Rays(diameter), Palette::Gold.WithAlpha(0.55f));
    rays->GetGameObject()->AddComponent<Spinner>()->_degreesPerSecond = 18;
    const Vector2 spots[] = {{-0.36f, 0.22f}, {0.38f, 0.3f}, {0.3f, -0.3f}, {-0.28f, -0.34f}};
    float delay = 0;
    for (Vector2 spot : spots) {
        auto* sparkle = Picture(scene, "Sparkle", root->GetTransform(), Center, spot * diameter, {72, 72},
                                UiArt::Sparkle(72), Engine::Color::FromHex(0xffe27a));
        auto* twinkle = sparkle->GetGameObject()->AddComponent<Twinkle>();
        twinkle->_delay = delay;
        delay += 0.3f;
    }
    return root;
}

// The finish and offline screens' offer: the amount on a coin with rays for a triple offer, the
// video offer as the biggest button and CLAIM beneath it.
[[gnu::cold]] void OfferContent(Engine::Scene& scene, Engine::Transform* panel, RewardOfferUI* offer,
                                float coinY) {
    auto* rays = BigRewardRays(scene, panel, {0, coinY}, 520);
    rays->SetActive(false);
    offer->_bigRewardRays = rays;
    Picture(scene, "Glow", panel, Center, {0, coinY}, {420, 420}, UiArt::Icon(ArtIcon::Glow, 420));
    Picture(scene, "Coin", panel, Center, {0, coinY}, {220, 220}, UiArt::Icon(ArtIcon::Coin, 220));
    offer->_moneyText = Label(scene, "Money", panel, Center, {0, coinY - 190}, {780, 140}, "$0",
                              {TypeScale::Hero, Palette::Gold});
    offer->_doubleCoins =
        VideoButton(scene, "DoubleCoins", panel, Center, {0, -170}, {620, 170}, "x2").button;
    offer->_tripleCoins =
        VideoButton(scene, "TripleCoins", panel, Center, {0, -170}, {620, 170}, "x3").button;
    offer->_claimCoins =
        PillButton(scene, "ClaimCoins", panel, Center, {0, -350}, {440, 130}, GreenButton, "CLAIM", 64)
            .button;
    offer->_doubleCoins->GetGameObject()->SetActive(false);
    offer->_tripleCoins->GetGameObject()->SetActive(false);
}

// Where the machine's top bar stands: lowered during a dive, up at idle; and what a dialog below the
// balance plate on it keeps free (the plate's lower edge and 24 of air).
constexpr float BarLowered = 250;
constexpr float BarRaised = 120;
constexpr float BelowLowered = BarLowered + 62 + 24;
constexpr float BelowRaised = BarRaised + 62 + 24;

} // namespace

FinishUI* BuildFinish(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config) {
    Engine::CanvasGroup* group = nullptr;
    auto* screen = ScreenRoot(scene, "FinishUI", root, &group);
    auto* finish = screen->AddComponent<FinishUI>();
    finish->_finishGroup = group;
    finish->_tripleShowChance = config.finishTripleShowChance;
    Dim(scene, "Dim", screen->GetTransform());
    BalanceBar(scene, screen->GetTransform(), BarLowered);
    // Confetti goes up behind the panel: it never covers a button.
    finish->_particleLeft = Cannon(scene, screen->GetTransform(), -480, -20);
    finish->_particleRight = Cannon(scene, screen->GetTransform(), 480, 20);
    auto dialog = Dialog(scene, screen->GetTransform(), {900, 960}, Palette::Pink, "GREAT CATCH!", {0, -60});
    dialog.fit->_top = BelowLowered;
    auto* panel = dialog.panel;
    OfferContent(scene, panel, finish, 190);
    screen->SetActive(false);
    return finish;
}

ReviveUI* BuildRevive(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config) {
    // The revive screen's own object stays active; its offer group is switched on and off.
    auto* screen = Fill(scene, "ReviveUI", root);
    auto* revive = screen->AddComponent<ReviveUI>();
    revive->_timerDuration = config.reviveTimerDuration;

    auto* offer = Fill(scene, "ReviveGroup", screen->GetTransform());
    revive->_reviveGroup = offer->AddComponent<Engine::CanvasGroup>();
    revive->_reviveGroup->SetAlpha(0);
    auto* background = Dim(scene, "Background", offer->GetTransform());
    revive->_background = background->GetGameObject()->AddComponent<Engine::Button>();
    revive->_background->SetTransition(Engine::SelectionTransition::None);

    BalanceBar(scene, offer->GetTransform(), BarLowered);
    // The card lets taps through to the background: a tap anywhere but the video button declines,
    // the "No, thanks" hint included.
    auto dialog = Dialog(scene, offer->GetTransform(), {880, 940}, Palette::Pink, "SECOND CHANCE?", {0, -60});
    dialog.fit->_top = BelowLowered;
    auto* panel = dialog.panel;
    panel->GetGameObject()->GetComponent<Engine::Image>()->SetRaycastTarget(false);
    Label(scene, "Text", panel, Center, {0, 290}, {760, 70}, "Watch a video and keep diving!",
          {TypeScale::Body, Palette::Ink, false, false});
    // The countdown runs in gold round the purple video button.
    Picture(scene, "RingBack", panel, Center, {0, 40}, {400, 400}, UiArt::Ring(400, 44),
            Palette::Ink.WithAlpha(0.12f));
    auto* ring =
        Picture(scene, "Countdown", panel, Center, {0, 40}, {400, 400}, UiArt::Ring(400, 44), Palette::Gold);
    ring->SetFillMethod(Engine::FillMethod::Radial360);
    revive->_circleProgress = ring;

    auto button = PillButton(scene, "ReviveButton", panel, Center, {0, 40}, {300, 300}, PurpleButton, "", 10);
    revive->_reviveButton = button.button;
    button.button->GetGameObject()->AddComponent<RewardButton>()->_scaleCoef = 0.06f;
    auto* icon = Picture(scene, "AdIcon", button.button->GetTransform(), Center, {0, 34}, {150, 150},
                         UiArt::Icon(ArtIcon::Video, 150));
    revive->_adIcon = icon->GetTransform();
    Label(scene, "Revive", button.button->GetTransform(), Center, {0, -80}, {260, 70}, "REVIVE",
          {TypeScale::Body});

    // The way out reads from the start, quietly; the hint over it fades in late and makes it plain.
    auto* decline =
        Picture(scene, "Decline", panel, Center, {0, -300}, {460, 110},
                UiArt::Plate({460, 110}, 55, Palette::Grey.WithAlpha(0.45f), Palette::Grey.WithAlpha(0.6f)));
    Label(scene, "Quiet", decline->GetTransform(), Center, {0, 2}, {420, 90}, "No, thanks",
          {TypeScale::Body, Palette::GreyDark, true, false});
    revive->_noThanks = Label(scene, "NoThanks", panel, Center, {0, -298}, {420, 90}, "No, thanks",
                              {TypeScale::Body, Palette::Ink, true, false});
    revive->_noThanks->SetColor(revive->_noThanks->GetColor().WithAlpha(0));
    offer->SetActive(false);
    return revive;
}

OfflineUI* BuildOffline(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config) {
    Engine::CanvasGroup* group = nullptr;
    auto* screen = ScreenRoot(scene, "OfflineUI", root, &group);
    auto* offline = screen->AddComponent<OfflineUI>();
    offline->_offlineGroup = group;
    offline->_tripleShowChance = config.offlineTripleShowChance;
    Dim(scene, "Dim", screen->GetTransform());
    BalanceBar(scene, screen->GetTransform(), BarRaised);
    auto dialog =
        Dialog(scene, screen->GetTransform(), {900, 1040}, Palette::Purple, "WELCOME BACK!", {0, -20});
    dialog.fit->_top = BelowRaised;
    auto* panel = dialog.panel;
    Label(scene, "Text", panel, Center, {0, 340}, {780, 70}, "While you were away you earned",
          {TypeScale::Body, Palette::Ink, false, false});
    Picture(scene, "Moon", panel, Center, {250, 250}, {120, 120}, UiArt::Icon(ArtIcon::Moon, 120),
            Palette::Purple);
    OfferContent(scene, panel, offline, 170);
    screen->SetActive(false);
    return offline;
}

} // namespace Plushko::ScreenParts
