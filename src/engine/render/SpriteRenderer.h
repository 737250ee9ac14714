#pragma once
// Draws a sprite at its object's transform, tinted, at a sorting order.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Engine {

class SpriteRenderer : public Renderer {
public:
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }

    void SetColor(Color c) { _color = c; }
    Color GetColor() const { return _color; }

    // The drawn size in world units before the transform's scale: the sprite's own size unless set.
    void SetSize(Vector2 worldSize) {
        _size = worldSize;
        _hasSize = true;
    }
    Vector2 Size() const;
    void ResetSize() { _hasSize = false; }

    // Mirrors the picture about the object's origin.
    void SetFlipX(bool flip) { _flipX = flip; }
    bool FlipX() const { return _flipX; }
    void SetFlipY(bool flip) { _flipY = flip; }
    bool FlipY() const { return _flipY; }

    void SetBlendMode(BlendMode mode) { _blend = mode; }

    void Submit(const Camera& camera, DrawList& out) override;

private:
    std::shared_ptr<Sprite> _sprite;
    Color _color = Color::White();
    Vector2 _size;
    bool _hasSize = false;
    bool _flipX = false;
    bool _flipY = false;
    BlendMode _blend = BlendMode::Alpha;
};

} // namespace Engine
