#pragma once
// Settings for a whole subtree of the UI: an opacity that multiplies with every group above, whether
// its widgets can be used, and whether its graphics take pointer hits at all. A group that blocks
// raycasts but is not interactable swallows taps: nothing under it on screen gets them either.
#include "engine/ui/UiComponent.h"

namespace Engine {

class CanvasGroup final : public UiComponent {
public:
    // Clamped to [0, 1].
    void SetAlpha(float alpha) { _alpha = Mathf::Clamp01(alpha); }
    float Alpha() const { return _alpha; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool Interactable() const { return _interactable; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    // Starts afresh instead of combining with the groups above.
    void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }

    // Whether the groups at and above `object` let its widgets be used.
    static bool AllowsInteraction(const GameObject* object);

    UiKind Kind() const override { return UiKind::Group; }

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace Engine
