#include "core/CameraWidthFit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"

namespace Plushko {

float CameraWidthFit::FieldOfViewFor(float authoredDegrees, float aspect) {
    if (!(aspect > 0)) return authoredDegrees;
    constexpr float DegreesPerRadian = 57.29577951f;
    const float fitted = std::min(aspect, WidestFittedAspect);
    const float halfTan = std::tan(authoredDegrees / DegreesPerRadian * 0.5f) * ReferenceAspect / fitted;
    return 2.f * std::atan(halfTan) * DegreesPerRadian;
}

// At creation too, so what measures the view's width on its first frame already sees the fitted one.
void CameraWidthFit::Awake() {
    Fit();
}

// Every frame, since the window may be resized at any time.
void CameraWidthFit::LateUpdate() {
    Fit();
}

void CameraWidthFit::Fit() {
    if (auto* camera = GetComponent<Engine::Camera>())
        camera->SetFieldOfView(FieldOfViewFor(_authoredFieldOfView, camera->Aspect()));
}

} // namespace Plushko
