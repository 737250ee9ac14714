#pragma once
// Makes the graphics of its canvas take pointer hits. A nested canvas without its own raycaster is
// drawn but not hit, so lifting a button onto an overlay canvas needs both (added, then destroyed
// again, at run time).
#include "engine/ui/UiComponent.h"

namespace Engine {

class GraphicRaycaster final : public UiComponent {
public:
    // Adds the canvas it works for when the object has none.
    void Awake() override;
    UiKind Kind() const override { return UiKind::Raycaster; }
};

} // namespace Engine
