/*
 * Gives screens the session by way of their registry, and takes them off by fading first and
 * deactivating the object only when the fade completes.
 */
#include "ui/UIGoup.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "services/GlobalConstants.h"
#include "ui/UIController.h"

namespace Plushko {

SessionController* UIGoup::Session() const {
    return _registry ? _registry->Parts().session : nullptr;
}

Engine::Tween UIGoup::FadeOutAndDeactivate(Engine::CanvasGroup* group) {
    if (!group) {
        GetGameObject()->SetActive(false);
        // Already inactive here, so the caller gets an empty handle with no fade behind it.
        return {};
    }
    return Engine::Tweens::Fade(group, 0.f, VelvetineCore::GlobalConstants::UIFadeTime)
        .SetLink(GetGameObject())
        .OnComplete([this] { GetGameObject()->SetActive(false); });
}

} // namespace Plushko
