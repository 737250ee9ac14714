#pragma once
// Frames the machine whole on every window: the camera's vertical field of view is chosen so that a
// given half-width shows at the play plane (the machine with its walls), and never less than a given
// half-height. A taller window (up to 9:21 and beyond) shows more of the shaft above and below; a
// wider one, once the half-height would fall short, keeps that height and shows the room beside
// the machine.
#include "engine/core/Object.h"

namespace Engine {
class Camera;
}

namespace Plushko {

class CameraWidthFit : public Engine::Component {
public:
    struct Framing {
        float planeDistance = 40; // from the camera to the play plane
        float halfWidth = 5.6f;   // what must show beside the middle at that plane
        float minHalfHeight = 0;  // what must show above and below the middle at that plane
    };
    void SetFraming(Framing framing) { _framing = framing; }
    // What stands beside the framed width (the room around the machine): active only while the
    // window is wide enough to show some of it, so a portrait window pays nothing for it.
    void SetSideArt(Engine::GameObject* art) { _sideArt = art; }
    const Framing& GetFraming() const { return _framing; }

    // The vertical field of view (degrees) that frames `framing` at this aspect (width / height); a
    // window of no size gets the one of the reference portrait (9:16).
    static float FieldOfViewFor(const Framing& framing, float aspect);
    static constexpr float ReferenceAspect = 9.f / 16.f;

    void Awake() override;
    void LateUpdate() override;

private:
    void Fit();
    Framing _framing;
    Engine::Weak<Engine::GameObject> _sideArt;
};

} // namespace Plushko
