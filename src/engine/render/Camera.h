#pragma once
// A perspective camera looking along +z from its transform's position (no tilt; the game's views
// are planar). Screen points are pixels from the bottom left; the z of a screen point is the view
// depth, the distance in front of the camera. A negative depth mirrors the point through the
// camera's axis, which the game uses to reach the opposite screen edge.
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class Camera : public Component {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    Camera();
    ~Camera() override;

    // The first enabled camera tagged "MainCamera" on an active object; else the first enabled
    // camera; else null. Cameras of other (older) runtimes are ignored.
    static Camera* Main();
    static std::vector<Camera*> AllCameras();

    void SetFieldOfView(float degrees); // vertical, clamped to (0.01, 179)
    float FieldOfView() const { return _fieldOfView; }
    // Projection switch; perspective unless set. The orthographic size (half the view height in world
    // units) is kept either way for code that reads it.
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    bool Orthographic() const { return _orthographic; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    float OrthographicSize() const { return _orthographicSize; }
    void SetNearClipPlane(float d) { _near = d; }
    float NearClipPlane() const { return _near; }
    void SetFarClipPlane(float d) { _far = d; }
    float FarClipPlane() const { return _far; }

    // Width / height of the view: the screen's, unless fixed with SetAspect (0 restores the screen's).
    float Aspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    int PixelWidth() const;
    int PixelHeight() const;

    Vector3 ScreenToWorldPoint(Vector3 screenXYDepth) const;
    // x, y in screen pixels; z the view depth of the point (negative behind the camera).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewportXYDepth) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    // Screen pixels per world unit for a flat object at this view depth (0 at or behind the eye).
    float PixelsPerUnitAt(float depth) const;
    // Half the visible height in world units at a view depth.
    float HalfHeightAt(float depth) const;

    void SetBackgroundColor(Color c) { _background = c; }
    Color BackgroundColor() const { return _background; }

    bool ReceivesUpdates() const override { return false; }

private:
    float _fieldOfView = 60;
    bool _orthographic = false;
    float _orthographicSize = 5;
    float _near = 0.3f;
    float _far = 1000;
    float _aspect = 0;
    Color _background{0.19f, 0.3f, 0.47f, 1};
};

} // namespace Engine
