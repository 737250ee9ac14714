#pragma once
// Stretches its object's sprite across the width of the screen, keeping its height.
#include "engine/core/Object.h"

namespace Plushko {

class SpriteToScreenWidth : public Engine::Component {
public:
    void Start() override;
};

} // namespace Plushko
