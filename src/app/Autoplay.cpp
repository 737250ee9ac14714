/*
 * Plays the game unattended through simulated pointer input until the wanted number of dives has
 * finished or a time cap is reached. Each Update either carries on the gesture in progress or
 * makes one new decision, looking at ads and panels on top before the screen below them. Button
 * presses go through TryTap, which has to be asked again frame after frame until the button has
 * stood still long enough. Taps, drags and the long hold that steers the claw share one pointer,
 * so a hold is lifted before another gesture begins. Finished dives are counted from the session's
 * event, not from the screens seen.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "core/Claw.h"
#include "core/Core.h"
#include "core/SessionController.h"
#include "core/Toy.h"
#include "economy/ToyBox.h"
#include "economy/UpgradeController.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Gestures.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiInput.h"
#include "sdk/ads/AdNetwork.h"
#include "ui/DailyBonusUI.h"
#include "ui/FinishUI.h"
#include "ui/MainUI.h"
#include "ui/OfflineUI.h"
#include "ui/RateMe.h"
#include "ui/ReviveUI.h"
#include "ui/ScoreUI.h"
#include "ui/SettingsUI.h"
#include "ui/ToyBoxCard.h"
#include "ui/TrophyUI.h"
#include "ui/TutorialUI.h"
#include "ui/UIController.h"
#include "ui/UpgradeCard.h"

namespace Plushko::App {
namespace {
using Engine::Vector2;

// A tap is pressed for one frame; the UI then gets this long to react before the next decision.
constexpr double AfterTapSeconds = 0.1;
// The same button is not pressed twice within this time: fades and slides take up to a second.
constexpr double RepeatGuardSeconds = 1.5;
// A press on the play field that did not start a dive is lifted again after this long.
constexpr double DiveStartTimeout = 1;
// The main screen must have stood this long before the bot quits, so the last frame shows it.
constexpr double QuitSettleSeconds = 0.5;
// Counts the Updates after the press: eleven move the pointer and the twelfth releases it at the
// end point.
constexpr int DragSteps = 12;
constexpr float DragDistance = 700; // screen pixels
// Bounds the scrolling for one idle visit; once it is used up, HandleTrophy goes for the back
// button instead of searching for ever.
constexpr int MaxDragsPerVisit = 6;
// Below the claw's pivot: the middle of its trigger box.
constexpr float ClawCatchOffset = -0.25f;
constexpr float PredictStep = 0.05f;

double Now() {
    return Engine::Time::UnscaledTimeSinceStart();
}

// Null counts as inactive, so callers can pass optional widgets unchecked.
bool Active(const Engine::Component* c) {
    return c && c->GetGameObject() && c->GetGameObject()->ActiveInHierarchy();
}
bool Active(const Engine::GameObject* go) {
    return go && go->ActiveInHierarchy();
}

SessionController* Session() {
    return SessionController::HasInstance() ? SessionController::Instance() : nullptr;
}

// Null means the main screen has no card for this type; HandleMain then passes over that upgrade
// line.
Engine::Button* CardButton(const MainUI* main, UpgradeType type) {
    if (main)
        for (const UpgradeCard* card : main->_upgradeCards)
            if (card && card->Type == type) return card->Button;
    return nullptr;
}

Core* TheCore() {
    return Core::HasInstance() ? Core::Instance() : nullptr;
}

// A button on the named object itself wins over one further down. A missing owner or path gives
// null, which Ready turns down, so callers pass the result straight to TryTap.
Engine::Button* FindChildButton(Engine::Component* owner, std::string_view name) {
    if (!owner) return nullptr;
    Engine::Transform* t = owner->GetTransform()->Find(name);
    if (!t) return nullptr;
    if (auto* b = t->GetGameObject()->GetComponent<Engine::Button>()) return b;
    return t->GetGameObject()->GetComponentInChildren<Engine::Button>(true);
}

// A toy's x after `seconds` of its drift: it turns at the borders as the toy itself does.
float PredictToyX(const Toy& toy, float border, float seconds) {
    // Works on copies, so the toy itself is not touched. With border 1, speed 2 and a toy at 0.95
    // going right, 0.1 s takes two steps: to 1.05, then back to 0.95.
    float x = toy.GetTransform()->Position().x;
    bool left = toy.Switcher();
    for (float t = 0; t < seconds; t += PredictStep) {
        // The last step is cut short so that the steps add up to `seconds`.
        float dt = std::min(PredictStep, seconds - t);
        if (x > border) left = true;
        float v;
        if (x < -border) {
            v = toy.Speed();
            left = false;
        } else {
            v = left ? -toy.Speed() : toy.Speed();
        }
        x += v * dt;
    }
    return x;
}
} // namespace

void Autoplay::Configure(AutoplaySettings settings) {
    _settings = std::move(settings);
}

// A positive cap from the settings wins; otherwise the cap grows with the number of dives. Update
// compares it with the time since start, not with the time since the bot was attached.
double Autoplay::CapSeconds() const {
    if (_settings.safetyCapSeconds > 0) return _settings.safetyCapSeconds;
    return CapBaseSeconds + CapPerDiveSeconds * std::max(0, _settings.dives);
}

void Autoplay::Awake() {
    Hook();
}

// Called from Awake and again from Update, because the session may not exist yet at first. Once
// `_session` is set it returns early; a second subscription would count each dive twice.
void Autoplay::Hook() {
    if (!_ads)
        if (Engine::GameObject* go = GetGameObject())
            _ads = go->GetScene().FindObjectOfType<Sdk::AdNetwork>(true);
    if (_session) return;
    SessionController* session = Session();
    if (!session) return;
    _session = session;
    _finishedToken = session->SessionFinished.Subscribe([this] { ++_divesFinished; });
}

// The handler captures `this`, so it has to be unsubscribed before this object goes away.
void Autoplay::OnDestroy() {
    if (SessionController* session = _session.Get()) session->SessionFinished.Unsubscribe(_finishedToken);
    _session.Reset();
}

// The cap is tested before any gesture, so a tap or drag in progress cannot put off quitting. The
// tap and drag branches return early, which keeps a frame to one pointer change and holds back new
// decisions until the gesture is over.
void Autoplay::Update() {
    if (_quit) return;
    Hook();
    const double now = Now();
    if (now >= CapSeconds()) {
        Quit(true);
        return;
    }
    // StartTap pressed the pointer in an earlier Update; this is the matching release, at the same
    // point.
    if (_step == Step::TapDown) {
        Engine::Input::SetPointer(false, _tapPoint);
        _step = Step::Idle;
        _busyUntil = now + AfterTapSeconds;
        return;
    }
    if (_dragFrames > 0) {
        --_dragFrames;
        // After the decrement the first pass has 11 frames left, so f is 1/12. On the last pass f
        // is 1 and the pointer is released exactly at `_dragTo`.
        float f = 1.f - static_cast<float>(_dragFrames) / DragSteps;
        Vector2 p{_dragFrom.x + (_dragTo.x - _dragFrom.x) * f, _dragFrom.y + (_dragTo.y - _dragFrom.y) * f};
        if (_dragFrames == 0) {
            Engine::Input::SetPointer(false, p);
            _busyUntil = now + ReactionSeconds;
        } else {
            Engine::Input::MovePointer(p);
        }
        return;
    }
    // Comes before the busy check, so the claw keeps following its target while decisions are
    // paused.
    if (_holding) Steer();
    if (now < _busyUntil) return;
    Decide();
}

// Remembers the controller once it is found and looks again on each call while there is none.
UIController* Autoplay::Ui() const {
    if (!_ui) {
        // The core knows the screens; a search of the whole scene (the shaft's thousands of objects)
        // only where no core registered them.
        Core* core = TheCore();
        UIController* ui = core ? dynamic_cast<UIController*>(Core::UI()) : nullptr;
        _ui = ui ? ui : GetGameObject()->GetScene().FindObjectOfType<UIController>(true);
    }
    return _ui.Get();
}

GameParts Autoplay::Parts() const {
    UIController* ui = Ui();
    return ui ? ui->Parts() : GameParts{};
}

// An open overlay ends the decision even when nothing could be tapped yet, so the screen beneath
// it is left alone meanwhile. The handlers rely on the Ui() check made here and use the controller
// without testing it again.
void Autoplay::Decide() {
    Core* core = TheCore();
    if (!core || !core->IsStarted() || !Ui()) return;
    if (HandleOverlays()) return;
    HandleScreen();
}

// Returns true for as long as an ad is open, with or without a close button, so all other handling
// waits for it.
bool Autoplay::HandleAd() {
    Sdk::AdNetwork* ads = _ads.Get();
    if (!ads || !ads->IsAdOpen()) return false;
    FingerUp();
    // Once the countdown has run a little, so the picture shows it moving.
    if (ads->SecondsLeft() < ads->AdSeconds() - 1)
        Shoot(ads->OpenFormat() == Sdk::AdFormat::RewardedVideo ? "RewardedVideo" : "Interstitial");
    if (Engine::Button* close = ads->CloseButton()) TryTap(close, "AdClose");
    return true;
}

// The result means that an overlay is open, not that a tap was made. TryTap usually needs several
// frames before it presses.
bool Autoplay::HandleOverlays() {
    if (HandleAd()) return true;
    UIController* ui = Ui();
    if (TutorialUI* tutorial = ui->TutorialUi(); Active(tutorial)) {
        FingerUp();
        TryTap(tutorial->_exitButton, "TutorialUI");
        return true;
    }
    if (SettingsUI* settings = ui->SettingsUi(); settings && settings->GetGameObject()->ActiveInHierarchy()) {
        FingerUp();
        TryTap(FindChildButton(settings, "Panel/Close"), "SettingsUI");
        return true;
    }
    MainUI* main = ui->MainScreen();
    if (main && main->_rateMe && Active(main->_rateMe->_blocker)) {
        FingerUp();
        // Waits out the slide: the button only stands still once the panel has arrived.
        TryTap(FindChildButton(main->_rateMe, "NotNow"), "RateMe");
        return true;
    }
    return false;
}

// Decide ignores this result, so false simply means that nothing was done this time and the next
// decision tries again.
bool Autoplay::HandleScreen() {
    UIController* ui = Ui();
    UIGroup* current = ui->CurrentGroup();
    if (!current) return false;
    // A revive offer is counted when its screen has gone, not when it is tapped, so the index
    // passed to Declines stays the same while one offer is showing.
    if (_reviveOpen && current != ui->ReviveScreen()) {
        _reviveOpen = false;
        ++_revivesSeen;
    }
    if (current == ui->DailyBonusUI()) {
        FingerUp();
        Plushko::DailyBonusUI* daily = ui->DailyBonusUI();
        // Two taps in sequence: collect until the claim screen is active, then continue.
        if (!Active(daily->_claimScreen)) return TryTap(daily->_collectButton, "DailyBonusUI");
        return TryTap(daily->_continueButton, "DailyBonusClaim");
    }
    if (current == ui->OfflineScreen()) {
        FingerUp();
        OfflineUI* offline = ui->OfflineScreen();
        Engine::Button* video = Active(offline->_doubleCoins)   ? offline->_doubleCoins
                                : Active(offline->_tripleCoins) ? offline->_tripleCoins
                                                                : nullptr;
        // `_offlineSeen` moves on only after a tap, so each frame of one showing asks about the
        // same offer.
        const bool accepts = !Declines(Offer::Offline, _offlineSeen);
        // An accepted video that is not ready yet is given some time. When WaitsForVideo runs out,
        // the code below falls back to the plain claim, so the screen cannot hold up the run.
        if (video && accepts && !video->IsInteractable() && WaitsForVideo(Offer::Offline, _offlineSeen))
            return false;
        const bool tapped = video && video->IsInteractable() && accepts
                                ? TryTap(video, "OfflineUI")
                                : TryTap(offline->_claimCoins, "OfflineUI");
        if (tapped) ++_offlineSeen;
        return tapped;
    }
    if (current == ui->ReviveScreen()) {
        FingerUp();
        _reviveOpen = true;
        // A declined offer is left to its countdown.
        if (Declines(Offer::Revive, _revivesSeen)) return false;
        ReviveUI* revive = ui->ReviveScreen();
        if (Active(revive->_reviveGroup) && revive->_reviveButton && revive->_reviveButton->IsInteractable())
            return TryTap(revive->_reviveButton, "ReviveUI");
        return false;
    }
    if (current == ui->FinishScreen()) {
        FingerUp();
        FinishUI* finish = ui->FinishScreen();
        Engine::Button* video = Active(finish->_doubleCoins)   ? finish->_doubleCoins
                                : Active(finish->_tripleCoins) ? finish->_tripleCoins
                                                               : nullptr;
        // With a percentage set, the draw decides. Without one, every PlainClaimEvery-th finish is
        // claimed plainly: were it 3, counts 0 and 1 would go for the video and count 2 for the
        // plain claim.
        bool plain = _settings.videoAcceptPercent ? !Accepts(Offer::Finish, _finishesSeen)
                                                  : _finishesSeen % PlainClaimEvery == PlainClaimEvery - 1;
        // There is no waiting here: while the video button is not interactable, the choice is the
        // plain claim.
        Engine::Button* choice = (!plain && video && video->IsInteractable()) ? video : finish->_claimCoins;
        if (TryTap(choice, "FinishUI")) {
            ++_finishesSeen;
            return true;
        }
        return false;
    }
    if (current == ui->TrophyScreen()) return HandleTrophy();
    if (current == ui->ScoreScreen()) return HandleDive();
    if (current == ui->MainScreen()) return HandleMain();
    return false;
}

// The order of the checks sets the priorities: tutorial, quitting, collection, settings, one
// upgrade, then the next dive. The main screen can still be current while a session runs, in which
// case HandleDive takes over.
bool Autoplay::HandleMain() {
    SessionController* session = Session();
    if (!session) return false;
    if (session->CurrentSessionState() == SessionController::SessionState::Running) return HandleDive();
    if (session->CurrentSessionState() != SessionController::SessionState::Idle) return false;
    UIController* ui = Ui();
    MainUI* main = ui->MainScreen();
    const double now = Now();
    // Starts a new idle visit and resets its counters. HandleDive clears `_wasIdle` when the claw
    // leaves idle, so a trip to the collection and back still belongs to the same visit.
    if (!_wasIdle) {
        _wasIdle = true;
        ++_idleVisits;
        _boughtThisIdle = 0;
        _openedCollectionThisIdle = false;
        _dragsThisVisit = 0;
        _idleSince = now;
    }
    if (_holding) {
        // The dive starts on the frame the finger lands; a press that did not start one is lifted.
        if (now - _pressedAt > DiveStartTimeout) FingerUp();
        return true;
    }
    // Comes before the settling check and everything after it, so no dive or purchase is tried
    // while this background is showing.
    if (Active(main->_tutorialBackground)) return TryTap(main->_toysButton, "CollectionTutorial");

    const bool settled =
        now - _idleSince >= ReactionSeconds && (!main->_mainGroup || main->_mainGroup->Alpha() >= 0.999f);
    if (!settled) return false;
    // Stands ahead of the purchases and the dive, so nothing more is bought once the last dive is
    // done. With zero dives wanted, the bot quits on the first settled visit.
    if (_divesFinished >= _settings.dives) {
        if (now - _idleSince >= QuitSettleSeconds) Quit(false);
        return true;
    }
    // Visits are numbered from 1, so this can happen on the 2nd, 4th and so on. Returning true
    // while the tap is pending keeps the dive from starting first.
    if (Active(main->_alert) && !_openedCollectionThisIdle && _idleVisits % 2 == 0) {
        if (TryTap(main->_toysButton, "TrophyUI-open")) _openedCollectionThisIdle = true;
        return true;
    }
    // With screenshots wanted, a look at the settings panel once, on the third idle visit.
    if (!_settingsVisited && !_settings.screenshotDir.empty() && _idleVisits >= 3 &&
        now - _idleSince < ReactionSeconds + SettingsLookSeconds) {
        // Holds back the dive while the button is not tappable yet. The time window in the
        // condition ends that wait, so the visit goes on without the panel.
        if (Engine::Button* open = FindChildButton(main, "TopBar/Settings")) {
            if (TryTap(open, "Settings-open")) _settingsVisited = true;
            return true;
        }
    }
    if (UpgradeController* upgrades = Parts().upgrades; upgrades && _boughtThisIdle == 0) {
        // The cheapest line the balance allows (a free level for a video counts as free).
        const UpgradeButton* best = nullptr;
        int64_t bestPrice = 0;
        for (const UpgradeButton& button : upgrades->_upgradesButtons) {
            Engine::Button* widget = CardButton(main, button.Type);
            // An interactable button stands for an upgrade that can be had now; the balance itself
            // is not read here.
            if (!widget || !widget->IsInteractable()) continue;
            if (button.FreeUpgrade && Declines(Offer::FreeUpgrade, _idleVisits)) continue;
            Upgrade* line = button.Type == UpgradeType::depth  ? &upgrades->DepthUpgrade()
                            : button.Type == UpgradeType::toys ? &upgrades->ToyCountUpgrade()
                                                               : &upgrades->OfflineEarningUpgrade();
            // With prices of 120 and 80 and a free third line, the free one wins at 0. On equal
            // prices the earlier entry stays, since only a lower price replaces it.
            int64_t price = button.FreeUpgrade ? 0 : line->Price();
            if (!best || price < bestPrice) {
                best = &button;
                bestPrice = price;
            }
        }
        if (best) {
            // Counts only once the tap is made. Until then the visit stays in this branch, and
            // afterwards the zero check above skips it.
            if (TryTap(CardButton(main, best->Type), "Upgrade")) ++_boughtThisIdle;
            return true;
        }
    }
    std::optional<Vector2> field = PlayFieldPoint();
    if (!field) return false;
    Shoot("MainUI");
    FingerDown(*field);
    // Counts presses on the main screen, so a press that started no dive and was repeated is
    // counted again. `_divesFinished` is the number of completed dives.
    Note("dive");
    return true;
}

// Keeps the finger down while the claw can be steered and lifts it for the way back. The steering
// itself is done by Steer from Update.
bool Autoplay::HandleDive() {
    Claw* claw = Parts().claw;
    UIController* ui = Ui();
    if (!claw) return false;
    // The claw leaving idle marks the start of a dive: the idle visit ends and the speed-up tap
    // becomes available again.
    if (_wasIdle && claw->State() != Claw::ClawState::idle) {
        _wasIdle = false;
        _spedUpThisDive = false;
    }
    ScoreUI* score = ui->ScoreScreen();
    const bool collecting = score && Active(score->_tapToSpeedUp);
    // The rolling state is left out because a claw in that state may still be close to its start
    // height, and the finger must stay down then.
    const bool atTop =
        claw->NewClawPosY() >= claw->ClawStartPosY() - 0.01f && claw->State() != Claw::ClawState::rolling;
    if (collecting || atTop || claw->State() == Claw::ClawState::rollingUpFast ||
        claw->State() == Claw::ClawState::idle) {
        FingerUp();
        // Speeds up only while the number of finished dives is odd, so a run shows the collecting
        // phase both with and without it.
        if (collecting && !_spedUpThisDive && _divesFinished % 2 == 1) {
            Engine::Button* speedUp = score->_tapToSpeedUp->GetComponent<Engine::Button>();
            if (!speedUp) speedUp = score->_tapToSpeedUp->GetComponentInChildren<Engine::Button>();
            if (TryTap(speedUp, "Collecting")) _spedUpThisDive = true;
            return true;
        }
        return false;
    }
    // Takes up the hold again if something lifted the finger during the dive, such as an ad or a
    // panel. FingerDown then records a new reference point for steering.
    if (!_holding) {
        std::optional<Vector2> field = PlayFieldPoint();
        if (!field) return false;
        FingerDown(*field);
        return true;
    }
    if (claw->State() == Claw::ClawState::catching) Shoot("ScoreUI");
    return false;
}

// Opens the first new box whose button can be tapped, otherwise scrolls towards the first one that
// cannot, and otherwise goes back. A box already opened drops out through its status, so repeated
// calls work through the list.
bool Autoplay::HandleTrophy() {
    FingerUp();
    TrophyUI* trophy = Ui()->TrophyScreen();
    std::vector<ToyBoxCard*> entries = trophy->GetGameObject()->GetComponentsInChildren<ToyBoxCard>();
    ToyBoxCard* hidden = nullptr;
    for (ToyBoxCard* entry : entries) {
        if (!entry->_box || entry->_box->Status() != ToyBoxStatus::newOne || !entry->_boxButton ||
            !entry->_boxButton->IsInteractable())
            continue;
        Vector2 point;
        if (Ready(entry->_boxButton, point)) {
            TryTap(entry->_boxButton, "TrophyUI");
            return true;
        }
        if (!hidden) hidden = entry;
    }
    // An entry outside the list's window is scrolled to, as a finger would (the tutorial locks the list).
    if (hidden && trophy->_scrollRect && _dragsThisVisit < MaxDragsPerVisit &&
        !Active(trophy->_tutorialBackground)) {
        auto* view = trophy->_scrollRect->GetGameObject()->GetComponent<Engine::RectTransform>();
        auto* rect = hidden->_boxButton->GetGameObject()->GetComponent<Engine::RectTransform>();
        if (view && rect) {
            Vector2 centre = view->ScreenPoint();
            // Screen y grows upwards, so a smaller y is lower down. For an entry below the centre
            // the finger moves up, pulling the list with it; on a screen 960 pixels high the drag
            // is 350 pixels long.
            bool below = rect->ScreenPoint().y < centre.y;
            Vector2 to{centre.x,
                       centre.y + (below ? DragDistance : -DragDistance) * Engine::Screen::Height() / 1920.f};
            ++_dragsThisVisit;
            return Drag(centre, to);
        }
    }
    return TryTap(trophy->_backButton, "TrophyUI-back");
}

// Lifts a held finger first, since Update does nothing more once `_quit` is set. `_capHit` lets
// Summary tell a run that gave up from a completed one.
void Autoplay::Quit(bool capHit) {
    FingerUp();
    _quit = true;
    _capHit = capHit;
    if (capHit) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Autoplay: gave up after %.0f simulated seconds with %d of %d dives done", CapSeconds(),
                      _divesFinished, _settings.dives);
        Engine::Debug::LogWarning(text);
    }
    Engine::Application::Quit();
}

// The answer depends only on the seed, the kind and the index, so asking on every frame gives the
// same result and a run can be repeated. The kind lands in the upper 32 bits before mixing, which
// keeps the draws of different kinds apart. Without a percentage every offer is accepted.
bool Autoplay::Accepts(Offer kind, int index) const {
    if (!_settings.videoAcceptPercent) return true;
    // splitmix64 of the seed, the kind and the index: the game's own random source stays untouched.
    uint64_t z = _settings.drawSeed + 0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(kind) * 0x100000001ull +
                                                               static_cast<uint64_t>(index) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, for a draw from 0 up to but not
    // including 1. So 100 percent always accepts and 0 never does; at 30, a draw of 0.25 accepts
    // and 0.3 does not.
    const double draw = static_cast<double>(z >> 11) * 0x1.0p-53;
    return draw * 100 < *_settings.videoAcceptPercent;
}

// The first call for a kind and index starts the clock and later calls measure against it. Only
// the latest pair is remembered, so asking about another offer in between starts the wait afresh.
bool Autoplay::WaitsForVideo(Offer kind, int index) {
    if (!_settings.videoAcceptPercent) return false;
    const std::pair<int, int> key{static_cast<int>(kind), index};
    if (_videoWait != key) {
        _videoWait = key;
        _videoWaitSince = Now();
    }
    return Now() - _videoWaitSince < VideoWaitSeconds;
}

// `point` is meant for use only when the result is true; it may have been written before a later
// check failed.
bool Autoplay::Ready(Engine::Button* button, Vector2& point) {
    if (!button || !Active(button) || !button->IsInteractable()) return false;
    auto* rect = button->GetGameObject()->GetComponent<Engine::RectTransform>();
    if (!rect) return false;
    point = rect->ScreenPoint();
    if (point.x < 0 || point.y < 0 || point.x >= Engine::Screen::Width() ||
        point.y >= Engine::Screen::Height())
        return false;
    // Something drawn over the button (a dim layer, a panel still sliding) takes the tap instead.
    Engine::Graphic* top = Engine::UiInput::RaycastTarget(point);
    // The topmost graphic may be a label or icon inside the button, so its place in the hierarchy
    // is checked rather than its identity.
    return top && top->GetTransform()->IsChildOf(button->GetTransform());
}

// False usually means not yet: the caller has to ask again on the next frame with the same button.
// The press comes once the button has been ready and still for ReactionSeconds, and only then is
// true returned, so callers can count on it for their own counters.
bool Autoplay::TryTap(Engine::Button* button, const std::string& action) {
    Vector2 point;
    const double now = Now();
    const uint64_t frame = Engine::Time::FrameCount();
    if (!Ready(button, point)) {
        if (_candidate == button) _candidate = nullptr;
        return false;
    }
    // A button last seen on frame 100 still counts on 101 but starts over on 102. Movement is
    // measured from the point first seen, so a slow slide also restarts the clock once it adds up
    // to a pixel.
    const bool same = _candidate == button && _candidateFrame + 1 >= frame &&
                      std::fabs(point.x - _candidatePoint.x) < 1 &&
                      std::fabs(point.y - _candidatePoint.y) < 1;
    if (!same) {
        _candidate = button;
        _candidatePoint = point;
        _seenSince = now;
    }
    _candidateFrame = frame;
    if (now - _seenSince < ReactionSeconds) return false;
    // The candidate is kept while the guard blocks, so the tap follows as soon as the guard time
    // is over.
    auto guard = _lastTapped.find(button);
    if (guard != _lastTapped.end() && now - guard->second < RepeatGuardSeconds) return false;
    _lastTapped[button] = now;
    _candidate = nullptr;
    Shoot(action);
    StartTap(point, action);
    return true;
}

// Only presses. `_step` makes the next Update release the pointer, so the game sees it down for a
// frame.
void Autoplay::StartTap(Vector2 point, const std::string& action) {
    FingerUp();
    _tapPoint = point;
    char text[96];
    std::snprintf(text, sizeof text, "Autoplay: %s, tap at (%.0f, %.0f)", action.c_str(), point.x, point.y);
    Engine::Debug::Log(text);
    Engine::Input::SetPointer(true, point);
    _step = Step::TapDown;
    Note(action);
}

bool Autoplay::OverUi(Vector2 point) {
    return Engine::UiInput::IsPointerOverRaycastTarget(point);
}

// Tries the middle column from the centre outwards, then the side columns, and takes the first
// point free of UI. At 1080 by 1920 that starts with (540, 960), then (540, 864). Nothing is
// returned when all 27 points are covered.
std::optional<Vector2> Autoplay::PlayFieldPoint() const {
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    static constexpr float Heights[] = {0.5f, 0.45f, 0.55f, 0.4f, 0.6f, 0.35f, 0.65f, 0.3f, 0.7f};
    static constexpr float Columns[] = {0.5f, 0.35f, 0.65f};
    for (float fx : Columns)
        for (float fy : Heights) {
            Vector2 p{w * fx, h * fy};
            if (!OverUi(p)) return p;
        }
    return std::nullopt;
}

// Does nothing during a hold, which protects the reference values. Steer works out positions
// relative to where the finger landed and where the claw was at that moment, so both are stored
// together.
void Autoplay::FingerDown(Vector2 point) {
    if (_holding) return;
    Engine::Input::SetPointer(true, point);
    _holding = true;
    _holdStart = point;
    _holdPoint = point;
    _pressedAt = Now();
    Claw* claw = Parts().claw;
    _clawAtHold = claw && claw->ClawTransform() ? claw->ClawTransform()->Position().x : 0.f;
}

// Ends a hold only, and does nothing without one, so handlers call it freely. Taps and drags are
// released by Update.
void Autoplay::FingerUp() {
    if (!_holding) return;
    Engine::Input::SetPointer(false, _holdPoint);
    _holding = false;
}

void Autoplay::Steer() {
    Claw* claw = Parts().claw;
    if (!claw || claw->State() != Claw::ClawState::catching) return;
    std::optional<float> target = TargetX();
    if (!target) return;
    const float border = claw->BorderPoint();
    const float desired = std::clamp(*target, -border, border);
    // The finger's world x at the touch plane is linear in its screen x; the claw moves twice as far.
    Engine::Vector3 w0 = Engine::Gestures::TouchToWorld(_holdStart, Claw::TouchDepth);
    Engine::Vector3 w1 = Engine::Gestures::TouchToWorld({_holdStart.x + 100, _holdStart.y}, Claw::TouchDepth);
    const float perPixel = (w1.x - w0.x) / 100.f;
    if (std::fabs(perPixel) < 1e-6f) return;
    // Turns the wanted claw movement into finger pixels. With 0.01 world units per pixel, a claw
    // that was at 0 and a target at 1, the finger goes 50 pixels right of where it landed.
    float x = _holdStart.x + (desired - _clawAtHold) / (2 * perPixel);
    x = std::clamp(x, 1.f, static_cast<float>(Engine::Screen::Width()) - 2.f);
    if (std::fabs(x - _holdPoint.x) < 0.5f) return;
    _holdPoint.x = x;
    Engine::Input::MovePointer(_holdPoint);
}

// Picks the nearest moving toy that is not bad, within LookAhead above the catching point, and
// returns where it should be when the claw gets there.
std::optional<float> Autoplay::TargetX() const {
    Claw* claw = Parts().claw;
    BlockController* blocks = Parts().blocks;
    if (!claw || !blocks || !claw->ClawTransform()) return std::nullopt;
    const float catchY = claw->ClawTransform()->Position().y + ClawCatchOffset;
    const Toy* best = nullptr;
    float bestDy = 0;
    for (BackgroundBlock* block : blocks->EnabledBlocks()) {
        if (!block) continue;
        for (Toy* toy : block->SpawnedToysList()) {
            if (!Active(toy) || toy->Status() != ToyStatus::moving || toy->Type() == ToyType::bad) continue;
            float dy = toy->GetTransform()->Position().y - catchY;
            // A toy up to 0.3 below the catching point still counts. The lowest toy wins, so one
            // at -0.2 is taken before one at 0.5.
            if (dy < -0.3f || dy > LookAhead) continue;
            if (!best || dy < bestDy) {
                best = toy;
                bestDy = dy;
            }
        }
    }
    if (!best) return std::nullopt;
    // The climb time is height over speed: at a speed of 4, a toy 2 above is predicted 0.5 s
    // ahead. A toy slightly below gets zero time, hence its present position.
    return PredictToyX(*best, claw->BorderPoint(), std::max(0.f, bestDy) / Claw::ClimbSpeed);
}

// Only presses at the start point; Update carries out the moves and the release, and makes no
// decisions until `_dragFrames` is back to 0.
bool Autoplay::Drag(Vector2 from, Vector2 to) {
    FingerUp();
    _dragFrom = from;
    _dragTo = to;
    _dragFrames = DragSteps;
    Engine::Input::SetPointer(true, from);
    Note("scroll");
    return true;
}

void Autoplay::Shoot(const std::string& situation) {
    // The insert doubles as the test: a situation seen before is not inserted again, so each gets
    // one picture per run. Without a directory nothing is recorded at all.
    if (_settings.screenshotDir.empty() || !_shot.insert(situation).second) return;
    std::error_code ec;
    std::filesystem::create_directories(_settings.screenshotDir, ec);
    char name[32];
    // The number gives the order of the pictures, as in 01-MainUI.png, and so keeps the files
    // sorted by time.
    std::snprintf(name, sizeof name, "%02d-", ++_shotCount);
    Engine::Screenshot::Request(
        (std::filesystem::path(_settings.screenshotDir) / (name + situation + ".png")).string());
}

void Autoplay::Note(const std::string& action) {
    ++_actions[action];
}

nlohmann::json Autoplay::Summary() const {
    nlohmann::json j = {{"dives", _settings.dives},
                        {"divesFinished", _divesFinished},
                        {"safetyCapSeconds", CapSeconds()},
                        {"safetyCapHit", _capHit},
                        {"actions", _actions}};
    // Present only when a percentage was set, so a reader can tell a setting of 0 from none.
    if (_settings.videoAcceptPercent) j["videoAcceptPercent"] = *_settings.videoAcceptPercent;
    return j;
}

Autoplay* AttachAutoplay(Engine::Scene& scene, AutoplaySettings settings) {
    Engine::GameObject* object = scene.CreateGameObject("Autoplay");
    // The object stays inactive until the component has its settings, so the bot does not go live
    // with default ones.
    object->SetActive(false);
    auto* bot = object->AddComponent<Autoplay>();
    bot->Configure(std::move(settings));
    object->SetActive(true);
    return bot;
}

} // namespace Plushko::App
