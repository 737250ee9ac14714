#pragma once
// Puts its object on the left or right edge of the view at the object's own depth.
#include "engine/core/Object.h"

namespace Plushko {

class ObjectToCameraBorder : public Engine::Component {
public:
    enum class Border { left = -1, rigt = 1 };

    // The side is needed at creation, when the object is placed.
    explicit ObjectToCameraBorder(Border border = Border::left) : _objectPos(border) {}

    void SetObjectPos(Border border) { _objectPos = border; }
    Border ObjectPos() const { return _objectPos; }

    void Awake() override;
    bool ReceivesUpdates() const override { return false; }

private:
    Border _objectPos;
};

} // namespace Plushko
