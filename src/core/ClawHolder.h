#pragma once
// Swings its own object from one side of the view (or of its rail, when given) to the other and back,
// without end.
#include "engine/core/Object.h"

namespace Plushko {

class ClawHolder : public Engine::Component {
public:
    // Half the length it travels, centred; unset (0), the view's half-width less 1.5.
    void SetHalfRange(float halfRange) { _halfRange = halfRange; }
    void Start() override;
    bool ReceivesUpdates() const override { return true; }

private:
    float _halfRange = 0;
};

} // namespace Plushko
