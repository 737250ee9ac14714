/*
 * Connects a screen to the session held in its registry's parts, and closes it either at once or
 * at the end of a fade.
 */
#include "ui/UIGroup.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "services/GlobalConstants.h"
#include "ui/UIController.h"

namespace Plushko {

SessionController* UIGroup::Session() const {
    return _registry ? _registry->Parts().session : nullptr;
}

Engine::Tween UIGroup::FadeOutAndDeactivate(Engine::CanvasGroup* group) {
    if (!group) {
        GetGameObject()->SetActive(false);
        return {};
    }
    // The completion callback captures a raw this, and the link ties the tween to the screen's own
    // object.
    return Engine::Tweens::Fade(group, 0.f, VelvetineCore::GlobalConstants::UIFadeTime)
        .SetLink(GetGameObject())
        .OnComplete([this] { GetGameObject()->SetActive(false); });
}

} // namespace Plushko
