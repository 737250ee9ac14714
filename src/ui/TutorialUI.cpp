/*
 * Fades the overlay in and then stops game time; closing starts time again, fades out, lets the
 * claw resume and switches the overlay off. One tween handle serves both directions, so either
 * call cancels the other's fade.
 */
#include "ui/TutorialUI.h"
#include "ui/ScreenTools.h"

#include "core/Claw.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "services/GlobalConstants.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;

void TutorialUI::Init() {
    if (_exitButton) _exitButton->OnClick().Subscribe([this] { Hide(); });
}

void TutorialUI::Show() {
    GetGameObject()->SetActive(true);
    _fade.Kill();
    if (!_tutorialGroup) {
        // With no group there is no fade to wait for, so the freeze comes at once.
        Engine::Time::SetTimeScale(0);
        return;
    }
    _fade = Engine::Tweens::Fade(_tutorialGroup, 1.f, GlobalConstants::UIFadeTime)
                .SetLink(GetGameObject())
                .OnComplete([] { Engine::Time::SetTimeScale(0); });
}

void TutorialUI::Hide() {
    Engine::Time::SetTimeScale(1);
    // An opening fade left alive would finish later and set the time scale back to 0.
    _fade.Kill();
    auto done = [this] {
        if (_claw) _claw->ResumeClawUp();
        GetGameObject()->SetActive(false);
    };
    if (!_tutorialGroup) {
        done();
        return;
    }
    _fade = Engine::Tweens::Fade(_tutorialGroup, 0.f, GlobalConstants::UIFadeTime)
                .SetLink(GetGameObject())
                .OnComplete(done);
}

} // namespace Plushko
