/*
 * Moves an anchor and stretches sprites by how far the camera's visible half height at this
 * object's depth exceeds a reference. Awake and LateUpdate both go through Fit, which compares the
 * growth with the last one applied.
 */
#include "core/ViewHeightFit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace Plushko {

void ViewHeightFit::AddStretched(Engine::SpriteRenderer* sprite) {
    // The size is recorded now, so later fits start from it and do not pile up.
    if (sprite) _stretched.push_back({sprite, sprite->Size()});
    _applied = -1;
}

float ViewHeightFit::Growth() const {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera || _referenceHalfHeight <= 0) return 0;
    const float depth = GetTransform()->Position().z - camera->GetTransform()->Position().z;
    constexpr float RadiansPerDegree = 0.01745329252f;
    // Half the view angle spans half the height: depth 10 at 60 degrees gives about 5.77, so a
    // reference of 5 yields 0.77.
    const float half = depth * std::tan(camera->FieldOfView() * RadiansPerDegree * 0.5f);
    return half - _referenceHalfHeight;
}

void ViewHeightFit::Awake() {
    Fit();
}

// Every frame, since the window may be resized at any time; nothing is touched while it keeps its size.
void ViewHeightFit::LateUpdate() {
    Fit();
}

void ViewHeightFit::Fit() {
    const float growth = Growth();
    if (std::fabs(growth - _applied) < 1e-4f) return;
    _applied = growth;
    if (_topAnchor) {
        Engine::Vector3 p = _topAnchor->LocalPosition();
        _topAnchor->SetLocalPosition({p.x, growth, p.z});
    }
    // Growth counts from the centre, hence the doubling; a shrunken view keeps the authored
    // height.
    for (auto& s : _stretched)
        if (auto* sprite = s.sprite.Get())
            sprite->SetSize({s.authoredSize.x, s.authoredSize.y + 2 * std::max(0.f, growth)});
}

} // namespace Plushko
