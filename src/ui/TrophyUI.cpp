/*
 * Runs the toy collection screen and its part of the tutorial. Show announces the screen to the
 * other groups, refreshes the found count and, while the tutorial runs, dims the screen and locks
 * scrolling. When the tutorial count reaches 0, the arrow appears, the back button is lifted above
 * the dim and scrolling returns. Back undoes the tutorial's additions and goes on to the main
 * screen.
 */
#include "ui/TrophyUI.h"

#include <cstdio>

#include "core/Core.h"
#include "core/DeviceChecker.h"
#include "core/SessionController.h"
#include "economy/ToyBox.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "ui/MainUI.h"
#include "ui/ScreenTools.h"
#include "ui/UIController.h"

namespace Plushko {

namespace {
bool TutorialRunning(const SessionController* session) {
    return session && session->TrophyTutorial();
}
} // namespace

// Once, at start-up: built small (cold).
[[gnu::cold]] void TrophyUI::Initialize() {
    if (_backButton) _backButton->OnClick().Subscribe([this] { Back(); });
    if (DeviceChecker::IphoneXorNewer())
        for (auto* rect : _allElements) {
            if (!rect) continue;
            auto pos = rect->AnchoredPosition();
            // Adds to the present position, so a second run would shift again: at the default -50,
            // y = 120 becomes 70 and then 20.
            rect->SetAnchoredPosition({pos.x, pos.y + _allElementsOffset});
        }
}

void TrophyUI::Show() {
    Reset();
    // UIController::UpdateUI answers this by hiding the other active groups and recording this one
    // as current, before the object is switched on.
    _showGroup.Invoke(this);
    GetGameObject()->SetActive(true);
    // Opening the collection counts as having seen the new toys, so the alert is cleared.
    if (auto* ui = Registry())
        if (auto* main = ui->MainScreen()) main->EnableNewToyAlert(false);
    ShowFoundCount();
    if (!TutorialRunning(Session())) return;
    if (_content) _content->SetAnchoredPosition({0, 0});
    if (_tutorialBackground) _tutorialBackground->SetActive(true);
    // Appended once: the count can reach 0 only once per tutorial.
    if (!_tutorialStep)
        _tutorialStep = TutorialCoinsCountChanged.Subscribe([this] { OnTutorialCoinsCountChanged(); });
    if (_scrollRect) _scrollRect->SetVertical(false);
    // With no new entry the count never changes; the way back must not stay under the dim.
    if (_tutorialCoinsCount == 0) LiftBackButton();
}

[[gnu::cold]] void TrophyUI::ShowFoundCount() {
    // Entries are found as children of the content that have a ToyBox; other children are skipped.
    // New and opened ones both count as found, so 12 entries with 8 closed read "4/12".
    if (!_foundCount || !_content) return;
    int found = 0, all = 0;
    for (Engine::Transform* child : _content->GetTransform()->Children())
        if (const auto* box = child->GetGameObject()->GetComponent<ToyBox>()) {
            ++all;
            found += box->Status() != ToyBoxStatus::closed ? 1 : 0;
        }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", found, all);
    _foundCount->SetText(text);
}

void TrophyUI::LiftBackButton() {
    // Reached from Show as well as from the count event; a live canvas means the button is already
    // lifted.
    if (!_backButton || _backButtonCanvas.Get()) return;
    auto [canvas, raycaster] = LiftAboveDim(_backButton->GetGameObject());
    _backButtonCanvas = canvas;
    _backButtonRaycaster = raycaster;
}

void TrophyUI::Hide() {
    GetGameObject()->SetActive(false);
}

void TrophyUI::Reset() {
    _hide.Kill();
    GetGameObject()->SetActive(false);
}

void TrophyUI::OnTutorialCoinsCountChanged() {
    // The event fires on every change of the count, and the steps below belong only to the last
    // one.
    if (_tutorialCoinsCount != 0) return;
    if (_tutorialArrow) {
        _tutorialArrow->GetGameObject()->SetActive(true);
        _arrow.Kill();
        // The target is relative to where the arrow stands: from y = 200 it swings up to 300 and
        // back, a second each way.
        _arrow = Engine::Tweens::AnchorPosY(_tutorialArrow, _tutorialArrow->AnchoredPosition().y + 100.f, 1.f)
                     .SetLoops(-1, Engine::LoopType::Yoyo)
                     .SetLink(_tutorialArrow->GetGameObject());
    }
    LiftBackButton();
    if (_scrollRect) _scrollRect->SetVertical(true);
}

void TrophyUI::Back() {
    if (TutorialRunning(Session())) {
        Session()->SetTrophyTutorial(false);
        if (_tutorialBackground) _tutorialBackground->SetActive(false);
        auto& scene = GetGameObject()->GetScene();
        if (auto* raycaster = _backButtonRaycaster.Get()) scene.Destroy(raycaster);
        if (auto* canvas = _backButtonCanvas.Get()) scene.Destroy(canvas);
        // Cleared so that a later LiftBackButton does not take the old canvas for a live one.
        _backButtonRaycaster.Reset();
        _backButtonCanvas.Reset();
        _arrow.Kill();
        if (_tutorialArrow) _tutorialArrow->GetGameObject()->SetActive(false);
    }
    // This screen does not hide itself here; UpdateUI does so when another group announces itself.
    if (auto* ui = Registry())
        if (auto* main = ui->MainScreen()) main->Show();
}

} // namespace Plushko
