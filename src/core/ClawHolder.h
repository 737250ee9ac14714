#pragma once
// Swings its own object from one side of the view to the other and back, without end.
#include "engine/core/Object.h"

namespace Plushko {

class ClawHolder : public Engine::Component {
public:
    void Start() override;
    bool ReceivesUpdates() const override { return true; }
};

} // namespace Plushko
