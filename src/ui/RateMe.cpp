/*
 * Slides the rating panel in and out over a dim layer and stores how the player answered.
 * ShowOffer does both directions and is gated by two stored values, the rated flag and the count
 * of closings. RateGame closes the panel through it, and RateMeStars separately lights a row of
 * stars.
 */
#include "ui/RateMe.h"
#include "ui/ScreenTools.h"

#include "engine/core/Application.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "services/StorageModule.h"

namespace Plushko {

using VelvetineCore::StorageModule;

void RateMe::Start() {
    FindParts();
}

// The prompt can be asked for before its first frame (the first idle comes early), so the parts
// are looked up on first need as well.
void RateMe::FindParts() {
    if (_found) return;
    _found = true;
    if (_blocker) _blockerImg = _blocker->GetComponent<Engine::Image>();
    _ratePanel = GetGameObject()->GetComponent<Engine::RectTransform>();
    // The resting height must be read before the first slide, since closing returns the panel to
    // it. The guard above keeps a later call from reading a position in the middle of a slide.
    if (_ratePanel) _startYpos = _ratePanel->AnchoredPosition().y;
}

void RateMe::ShowOffer(bool show) {
    // The gate covers closing too. The third close finds a count of 2, passes and stores 3; later
    // calls stop here.
    if (StorageModule::GetValue<int>(WasRatedKey, 0) == 1 ||
        StorageModule::GetValue<int>(RateLaterKey, 0) > 2)
        return;
    FindParts();
    _slide.Kill();
    _dim.Kill();
    if (show) {
        if (_blocker) _blocker->SetActive(true);
        if (_ratePanel)
            _slide = Engine::Tweens::AnchorPosY(_ratePanel, 0.f, _showDelay).SetLink(GetGameObject());
        if (_blockerImg) _dim = Engine::Tweens::Fade(_blockerImg, 0.8f, _showDelay).SetLink(_blocker);
        return;
    }
    StorageModule::SetValue<int>(
        RateLaterKey, Engine::Mathf::AddSaturated(StorageModule::GetValue<int>(RateLaterKey, 0), 1));
    if (_ratePanel)
        _slide = Engine::Tweens::AnchorPosY(_ratePanel, _startYpos, _showDelay).SetLink(GetGameObject());
    if (_blockerImg) {
        // The completion runs after the fade, so it holds a weak handle in case the blocker is
        // destroyed by then.
        Engine::Weak<Engine::GameObject> blocker(_blocker);
        _dim = Engine::Tweens::Fade(_blockerImg, 0.f, _showDelay).SetLink(_blocker).OnComplete([blocker] {
            if (auto* go = blocker.Get()) go->SetActive(false);
        });
    } else if (_blocker) {
        _blocker->SetActive(false);
    }
}

void RateMe::RateGame(bool rate) {
    if (rate) {
        Engine::Application::OpenURL(StoreLink());
        ShowOffer(false);
        // Set after ShowOffer(false), which returns early once this flag is 1 and would leave the
        // panel open.
        StorageModule::SetValue<int>(WasRatedKey, 1);
        return;
    }
    ShowOffer(false);
}

void RateMeStars::Start() {
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i].starButton)
            stars[i].starButton->OnClick().Subscribe([this, i] { Light(static_cast<int>(i)); });
}

void RateMeStars::Light(int index) {
    // An index of 2 lights stars 0, 1 and 2 and turns the rest off. The comparison is signed, so
    // -1 turns all of them off.
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i].activeStar) stars[i].activeStar->SetActive(static_cast<int>(i) <= index);
}

} // namespace Plushko
