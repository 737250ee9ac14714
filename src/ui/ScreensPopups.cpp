// The finish, revive and offline screens of BuildScreens.
#include "economy/RewardButton.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/FinishUI.h"
#include "ui/OfflineUI.h"
#include "ui/ReviveUI.h"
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

// A card over a dim layer: the frame of every popup.
Engine::Transform* PopupPanel(Engine::Scene& scene, Engine::Transform* parent, Vector2 size,
                              Engine::Color rim, const char* title) {
    // Sits 40 above the middle of the parent. The size is the caller's, and the ribbon and title
    // scale with its width.
    auto* panel = Node(scene, "Panel", parent, Center, {0, 40}, size);
    Picture(panel, UiArt::Panel(size, rim), Engine::Color::White(), true);
    auto* ribbon =
        Picture(scene, "Ribbon", panel->GetTransform(), Top, {0, -10}, {size.x * 0.8f, 140},
                UiArt::Button({size.x * 0.8f, 140}, rim, Engine::Color::Lerp(rim, Palette::Ink, 0.35f)));
    Label(scene, "Title", ribbon->GetTransform(), Center, {0, 8}, {size.x * 0.75f, 110}, title, {70});
    // The panel, not the dim layer or the screen, so callers place their contents from the card's
    // centre.
    return panel->GetTransform();
}

} // namespace

// Fills in the component and leaves the screen off. The chance of the triple offer is passed on
// from the config; nothing is decided here.
FinishUI* BuildFinish(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config) {
    Engine::CanvasGroup* group = nullptr;
    auto* screen = ScreenRoot(scene, "FinishUI", root, &group);
    auto* finish = screen->AddComponent<FinishUI>();
    finish->_finishGroup = group;
    finish->_tripleShowChance = config.finishTripleShowChance;
    Dim(scene, "Dim", screen->GetTransform());
    auto* panel = PopupPanel(scene, screen->GetTransform(), {900, 1000}, Palette::Pink, "GREAT CATCH!");
    Picture(scene, "Glow", panel, Center, {0, 170}, {420, 420}, UiArt::Icon(ArtIcon::Glow, 420));
    Picture(scene, "Coin", panel, Center, {0, 170}, {220, 220}, UiArt::Icon(ArtIcon::Coin, 220));
    finish->_moneyText =
        Label(scene, "Money", panel, Center, {0, -20}, {780, 140}, "$0", {120, Palette::Gold});
    finish->_doubleCoins =
        VideoButton(scene, "DoubleCoins", panel, Center, {0, -200}, {620, 170}, "x2").button;
    // Takes exactly the place of the x2 button, so no more than one of them should be active at a
    // time. Both are switched off below.
    finish->_tripleCoins =
        VideoButton(scene, "TripleCoins", panel, Center, {0, -200}, {620, 170}, "x3").button;
    // Its top edge at -315 leaves 30 below the video button, which ends at -285, so the layout
    // holds whether or not an offer is shown.
    finish->_claimCoins =
        PillButton(scene, "ClaimCoins", panel, Center, {0, -380}, {440, 130}, GreenButton, "CLAIM", 58)
            .button;
    finish->_doubleCoins->GetGameObject()->SetActive(false);
    finish->_tripleCoins->GetGameObject()->SetActive(false);
    // Parented to the screen and not the card, so the cannons stand on the bottom edge and, being
    // made last, are drawn over the card. Positions and tilts mirror each other.
    finish->_particleLeft = Cannon(scene, screen->GetTransform(), -480, -20);
    finish->_particleRight = Cannon(scene, screen->GetTransform(), 480, 20);
    screen->SetActive(false);
    return finish;
}

ReviveUI* BuildRevive(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config) {
    // The revive screen's own object stays active; its offer group is switched on and off.
    auto* screen = Fill(scene, "ReviveUI", root);
    auto* revive = screen->AddComponent<ReviveUI>();
    revive->_timerDuration = config.reviveTimerDuration;

    // Everything visible hangs under this group, so one switch and one alpha cover the whole
    // offer, dim layer included.
    auto* offer = Fill(scene, "ReviveGroup", screen->GetTransform());
    revive->_reviveGroup = offer->AddComponent<Engine::CanvasGroup>();
    revive->_reviveGroup->SetAlpha(0);
    auto* background = Dim(scene, "Background", offer->GetTransform());
    // The background doubles as the decline button. It has no transition, so a tap does not tint
    // the whole screen.
    revive->_background = background->GetGameObject()->AddComponent<Engine::Button>();
    revive->_background->SetTransition(Engine::SelectionTransition::None);

    // The card lets taps through to the background: a tap anywhere but the video button declines,
    // the "No, thanks" hint included.
    auto* panel = PopupPanel(scene, offer->GetTransform(), {880, 1040}, Palette::Red, "SECOND CHANCE?");
    // PopupPanel makes its card a touch target, which suits the other popups; this undoes it for
    // this one.
    panel->GetGameObject()->GetComponent<Engine::Image>()->SetRaycastTarget(false);
    Label(scene, "Text", panel, Center, {0, 300}, {760, 80}, "Watch a video and keep diving!",
          {44, Palette::Ink, false, false});
    // A faint copy of the ring with the same centre and size, so the track stays visible where the
    // countdown above it has run out.
    Picture(scene, "RingBack", panel, Center, {0, 40}, {400, 400}, UiArt::Ring(400, 44),
            Palette::Ink.WithAlpha(0.15f));
    auto* ring =
        Picture(scene, "Countdown", panel, Center, {0, 40}, {400, 400}, UiArt::Ring(400, 44), Palette::Green);
    // Lets the ring be drawn as a part of a full turn, which the countdown needs.
    ring->SetFillMethod(Engine::FillMethod::Radial360);
    revive->_circleProgress = ring;

    // The built-in caption is left empty, because the icon and the "REVIVE" label are placed
    // inside the button by hand. It shares the ring's centre.
    auto button = PillButton(scene, "ReviveButton", panel, Center, {0, 40}, {300, 300}, GreenButton, "", 10);
    revive->_reviveButton = button.button;
    button.button->GetGameObject()->AddComponent<RewardButton>()->_scaleCoef = 0.06f;
    auto* icon = Picture(scene, "AdIcon", button.button->GetTransform(), Center, {0, 30}, {150, 150},
                         UiArt::Icon(ArtIcon::Video, 150));
    revive->_adIcon = icon->GetTransform();
    Label(scene, "Revive", button.button->GetTransform(), Center, {0, -80}, {260, 70}, "REVIVE", {54});

    revive->_noThanks = Label(scene, "NoThanks", panel, Center, {0, -330}, {600, 80}, "No, thanks",
                              {48, Palette::GreyDark, true, false});
    // Hides the hint by alpha and keeps its own colour, so raising the alpha later is enough to
    // show it.
    revive->_noThanks->SetColor(revive->_noThanks->GetColor().WithAlpha(0));
    // Switches off the offer and not the screen, so ReviveUI itself stays on an active object.
    offer->SetActive(false);
    return revive;
}

// Follows BuildFinish in layout, with its own triple chance from the config and no confetti. The
// positions of the buttons are repeated, not shared, so a change to one popup does not reach the
// other.
OfflineUI* BuildOffline(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config) {
    Engine::CanvasGroup* group = nullptr;
    auto* screen = ScreenRoot(scene, "OfflineUI", root, &group);
    auto* offline = screen->AddComponent<OfflineUI>();
    offline->_offlineGroup = group;
    offline->_tripleShowChance = config.offlineTripleShowChance;
    Dim(scene, "Dim", screen->GetTransform());
    auto* panel = PopupPanel(scene, screen->GetTransform(), {900, 1040}, Palette::Purple, "WELCOME BACK!");
    Picture(scene, "Moon", panel, Center, {0, 230}, {200, 200}, UiArt::Icon(ArtIcon::Moon, 200),
            Palette::Purple);
    Label(scene, "Text", panel, Center, {0, 100}, {780, 80}, "While you were away you earned",
          {44, Palette::Ink, false, false});
    offline->_moneyText =
        Label(scene, "Money", panel, Center, {0, -10}, {780, 140}, "$0", {120, Palette::Gold});
    offline->_doubleCoins =
        VideoButton(scene, "DoubleCoins", panel, Center, {0, -200}, {620, 170}, "x2").button;
    offline->_tripleCoins =
        VideoButton(scene, "TripleCoins", panel, Center, {0, -200}, {620, 170}, "x3").button;
    offline->_claimCoins =
        PillButton(scene, "ClaimCoins", panel, Center, {0, -380}, {440, 130}, GreenButton, "CLAIM", 58)
            .button;
    // Both offers start hidden, leaving the plain claim button as the one choice until an offer is
    // switched on.
    offline->_doubleCoins->GetGameObject()->SetActive(false);
    offline->_tripleCoins->GetGameObject()->SetActive(false);
    screen->SetActive(false);
    return offline;
}

} // namespace Plushko::ScreenParts
