#pragma once
// Keeps the camera's visible width that of the reference portrait screen (9:16), so the machine's
// rails stand at the screen's edges on every aspect: a taller screen (up to 9:21 and beyond) shows
// more of the shaft above and below, a wider one (3:4) a little less, and everything fitted to the
// view's width at creation stays fitted.
#include "engine/core/Object.h"

namespace Engine {
class Camera;
}

namespace Plushko {

class CameraWidthFit : public Engine::Component {
public:
    static constexpr float ReferenceAspect = 9.f / 16.f;
    // Wider than this (a landscape desktop window) the view keeps the height it has at 3:4 and shows
    // more at the sides, so the shaft never shrinks to a sliver.
    static constexpr float WidestFittedAspect = 3.f / 4.f;

    // The vertical field of view the scene is authored for, at the reference aspect.
    void SetAuthoredFieldOfView(float degrees) { _authoredFieldOfView = degrees; }
    // The vertical field of view that shows the reference width at this aspect (width / height).
    static float FieldOfViewFor(float authoredDegrees, float aspect);

    void Awake() override;
    void LateUpdate() override;

private:
    void Fit();
    float _authoredFieldOfView = 60;
};

} // namespace Plushko
