#pragma once
// A component kept for scenes that still carry it: it removes itself as soon as it is created.
#include "engine/core/Object.h"

namespace Velvetine::Utilities {

class ScreenShotTaker : public Engine::Component {
public:
    void Awake() override;
    bool ReceivesUpdates() const override { return false; }
};

} // namespace Velvetine::Utilities
