#pragma once
// Fits the machine drawn around the view to the view's height, which changes with the aspect (see
// CameraWidthFit): the top bar keeps its place under the view's top edge, and on taller screens the
// glass and side rails stretch to cover the whole height, so nothing ends in mid-screen.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class SpriteRenderer;
class Transform;
} // namespace Engine

namespace Plushko {

class ViewHeightFit : public Engine::Component {
public:
    // Half the view's height at this object's depth on the reference screen.
    void SetReferenceHalfHeight(float halfHeight) { _referenceHalfHeight = halfHeight; }
    // Moved by the growth of the half height; whatever it carries keeps its own local place.
    void SetTopAnchor(Engine::Transform* anchor) { _topAnchor = anchor; }
    // Its authored height grows with the whole height (never shrinks below it).
    void AddStretched(Engine::SpriteRenderer* sprite);

    // How much taller than the reference half the view is now (negative when shorter).
    float Growth() const;

    void Awake() override;
    void LateUpdate() override;

private:
    struct Stretched {
        Engine::Weak<Engine::SpriteRenderer> sprite;
        Engine::Vector2 authoredSize;
    };
    void Fit();

    float _referenceHalfHeight = 0;
    Engine::Transform* _topAnchor = nullptr;
    std::vector<Stretched> _stretched;
    float _applied = -1;
};

} // namespace Plushko
