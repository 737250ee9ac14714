#pragma once
// Makes the graphics of its canvas take pointer hits. A nested canvas without its own raycaster is
// drawn but not hit, so lifting a button onto an overlay canvas needs both (added, then destroyed
// again, at run time).
#include "engine/core/Object.h"

namespace Engine {

class GraphicRaycaster final : public Component {
public:
    // Adds the canvas it works for when the object has none.
    void Awake() override;
    bool ReceivesUpdates() const override { return false; }
};

} // namespace Engine
