#pragma once
// Clips everything below it to its rect: drawing is cut at the edges and pointer hits outside the
// rect miss, as a scroll view's viewport needs. The object's own graphic is not clipped by it.
#include "engine/ui/UiComponent.h"

namespace Engine {

class RectMask final : public UiComponent {
public:
    void Awake() override;
    UiKind Kind() const override { return UiKind::Mask; }
};

} // namespace Engine
