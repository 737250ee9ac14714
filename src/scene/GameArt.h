#pragma once
// Every picture of the game world, painted in code when the scene is built: toys, the shaft and its
// decorations, the claw, the machine and the effects.
#include <memory>
#include <vector>

#include "scene/ContentConfig.h"

namespace Engine {
class Sprite;
class Texture;
} // namespace Engine

namespace Plushko {

using SpriteRef = std::shared_ptr<Engine::Sprite>;
using TextureRef = std::shared_ptr<Engine::Texture>;

struct ToyKindArt {
    SpriteRef normal;
    SpriteRef golden;
    SpriteRef evil;
};

struct GameArt {
    std::vector<ToyKindArt> toys; // in the order of the content's toy kinds

    SpriteRef block;
    SpriteRef sideWall;      // the authored look of a block's side decorations
    SpriteRef middleDefault; // the authored look of its middle decoration
    std::vector<SpriteRef> sideSprites;
    std::vector<SpriteRef> middleSprites;

    SpriteRef clawHead;
    SpriteRef clawProng;
    SpriteRef framePillar;
    SpriteRef bulbOff;
    SpriteRef bulbOn;
    SpriteRef topBar;
    SpriteRef marqueeBulb;
    SpriteRef miniClaw;
    SpriteRef rail;
    // The arcade room beside the machine on wide windows.
    SpriteRef roomWall;
    SpriteRef roomFloor;
    SpriteRef cabinet;
    SpriteRef neonHeart;
    SpriteRef neonStar;
    SpriteRef showcase;
    SpriteRef glass;

    TextureRef coin;
    TextureRef smoke;
    TextureRef spark;
    TextureRef heart;
    SpriteRef edgeBand; // red at its bottom edge, clear at the top
};

// Paints everything; the toys in parallel, as they are the bulk of the work.
GameArt PaintGameArt(const ContentConfig& content);

} // namespace Plushko
