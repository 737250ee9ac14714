#pragma once
// A texture drawn over the rect, such as a video frame; without one it draws its colour.
#include <memory>

#include "engine/ui/Graphic.h"

namespace Engine {

class Texture;

class RawImage : public Graphic {
public:
    void SetTexture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    // The part of the texture shown, normalised with v = 0 at the bottom.
    void SetUVRect(Rect uv) { _uvRect = uv; }
    Rect UVRect() const { return _uvRect; }

    void Populate(const UiDrawContext& context) override;

private:
    std::shared_ptr<Texture> _texture;
    Rect _uvRect{0, 0, 1, 1};
};

} // namespace Engine
