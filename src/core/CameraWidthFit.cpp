#include "core/CameraWidthFit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"

namespace Plushko {

float CameraWidthFit::FieldOfViewFor(const Framing& framing, float aspect) {
    if (!(aspect > 0)) aspect = ReferenceAspect;
    constexpr float DegreesPerRadian = 57.29577951f;
    const float halfHeight = std::max(framing.halfWidth / aspect, framing.minHalfHeight);
    return 2.f * std::atan(halfHeight / framing.planeDistance) * DegreesPerRadian;
}

// At creation too, so what measures the view on its first frame already sees the fitted one.
void CameraWidthFit::Awake() {
    Fit();
}

// Every frame, since the window may be resized at any time.
void CameraWidthFit::LateUpdate() {
    Fit();
}

void CameraWidthFit::Fit() {
    if (auto* camera = GetComponent<Engine::Camera>()) {
        const float aspect = camera->Aspect();
        const float fov = FieldOfViewFor(_framing, aspect);
        if (camera->FieldOfView() != fov) camera->SetFieldOfView(fov);
        if (Engine::GameObject* art = _sideArt.Get()) {
            const float halfWidth = _framing.minHalfHeight * (aspect > 0 ? aspect : ReferenceAspect);
            const bool shows = halfWidth > _framing.halfWidth * 1.001f;
            if (art->ActiveSelf() != shows) art->SetActive(shows);
        }
    }
}

} // namespace Plushko
