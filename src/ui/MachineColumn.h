#pragma once
// Lays the screens out against the machine, not the window: every screen lives in one column that
// covers the machine's inner area (between its walls) from the top of the view down to the banner's
// room, whatever the window's aspect. The column is authored 1080 units wide and scaled to the
// machine's width on screen, so what the screens place next to the machine (the top bar, the idle
// claw's spot) stays next to it at every size. The banner's room is kept from the first frame, so
// nothing moves when the banner arrives, and the banner itself is laid under the column.
#include <array>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class RectTransform;
class Transform;
} // namespace Engine

namespace Plushko {

class MachineColumn : public Engine::Component {
public:
    static constexpr float AuthoredWidth = 1080;

    struct Machine {
        float planeDistance = 40; // from the camera to the play plane
        float innerHalfWidth = 6; // the inner faces of the walls, at that plane
    };
    void SetMachine(Machine machine) {
        _machine = machine;
        _fitted.reset();
    }
    // The column's rect: a child of the root canvas, the parent of every screen.
    void SetColumn(Engine::RectTransform* column) {
        _column = column;
        _fitted.reset();
    }
    // Canvas units kept free at the bottom for the banner (0: no banner ever shows).
    void SetBannerRoom(float canvasUnits) {
        _bannerRoom = canvasUnits;
        _fitted.reset();
    }
    // The banner strip (canvas units high), laid under the column, at least 1080 canvas units wide
    // where the window has them.
    void SetBanner(Engine::RectTransform* banner, float height) {
        _banner = banner;
        _bannerHeight = height;
        _fitted.reset();
    }
    // A node of the column put where `target` (a world object) stands on screen.
    void SetSpot(Engine::RectTransform* spot, Engine::Transform* target) {
        _spot = spot;
        _spotTarget = target;
        _fitted.reset();
    }

    // The column in canvas units (x, y of its bottom left, width, height) and its scale (canvas units
    // per column unit), as last fitted.
    Engine::Rect ColumnArea() const { return _area; }
    float Scale() const { return _scale; }

    void Fit();
    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    Machine _machine;
    Engine::Weak<Engine::RectTransform> _column;
    Engine::Weak<Engine::RectTransform> _banner;
    Engine::Weak<Engine::RectTransform> _spot;
    Engine::Weak<Engine::Transform> _spotTarget;
    // What the last fit was made for (window, view, the spot's target in the view); the same again
    // needs no work.
    std::optional<std::array<float, 9>> _fitted;
    float _bannerRoom = 0;
    float _bannerHeight = 0;
    Engine::Rect _area{};
    float _scale = 1;
};

} // namespace Plushko
