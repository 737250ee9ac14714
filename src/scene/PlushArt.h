#pragma once
// The game's simple pictures of its own things, from the engine's cached art pieces: a coin and a
// plush silhouette for the showcase and the effects.
#include <memory>

#include "engine/core/Math.h"

namespace Engine {
class Texture;
}

namespace Plushko {

enum class PlushKind { Bear, Bunny, Cat, Blob, Chick };

class PlushArt {
public:
    // A gold coin with a rim and an embossed star.
    static std::shared_ptr<Engine::Texture> Coin(int size,
                                                 Engine::Color gold = Engine::Color::FromHex(0xf5c242));
    // A plush toy silhouette with a face, in the given body colour.
    static std::shared_ptr<Engine::Texture> Plush(PlushKind kind, int size, Engine::Color body);
};

} // namespace Plushko
