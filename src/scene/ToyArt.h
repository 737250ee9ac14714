#pragma once
// The plush toys, painted in code: one body plan and colour per kind, a golden look for good toys
// and an angry, unmistakable look for bad ones.
#include <memory>

#include "engine/render/ShapePainter.h"
#include "scene/ContentConfig.h"

namespace Plushko {

enum class ToyVariant { normal, golden, evil };

class ToyArt {
public:
    // Pixels of a toy picture; at 100 pixels per world unit a toy is this/100 units wide.
    static constexpr int Size = 128;
    static Engine::ShapePainter Paint(const ToyLook& look, ToyVariant variant, int size = Size);
};

} // namespace Plushko
