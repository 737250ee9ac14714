/*
 * Converts points between world units, viewport fractions and screen pixels, and picks the main
 * camera from a process-wide list that the constructor and destructor maintain. Screen and world
 * conversions chain through the viewport form. Both directions take their view extents from
 * HalfHeightAt and Aspect, so a change there keeps them inverse to each other. Only the
 * transform's position is read, not its rotation.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"

namespace Engine {
namespace {
// Construction order, which is what "first camera" means.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Compares scene addresses, so same-looking scenes of two runtimes differ; no runtime or no game
// object answers false.
bool InCurrentScene(const Component* c) {
    Runtime* rt = Runtime::Current();
    return rt && c->GetGameObject() && &c->GetGameObject()->GetScene() == &rt->GetScene();
}
} // namespace

Camera::Camera() {
    Registry().push_back(this);
}
// Without this, Main and AllCameras would walk over a dangling pointer.
Camera::~Camera() {
    std::erase(Registry(), this);
}

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : Registry()) {
        if (!c->IsActiveAndEnabled() || !InCurrentScene(c)) continue;
        if (c->GetGameObject()->IsPendingDestroy()) continue;
        if (c->GetGameObject()->CompareTag(MainCameraTag)) return c;
        // Remembered, not returned: a tagged camera later in the list still wins.
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled() && InCurrentScene(c)) out.push_back(c);
    return out;
}

void Camera::SetFieldOfView(float degrees) {
    // Keeps the half angle below 90 degrees, where the tangent would blow up.
    _fieldOfView = std::clamp(degrees, 0.01f, 179.f);
}

int Camera::PixelWidth() const {
    return Screen::Width();
}
int Camera::PixelHeight() const {
    return Screen::Height();
}

float Camera::Aspect() const {
    if (_aspect > 0) return _aspect;
    return static_cast<float>(PixelWidth()) / static_cast<float>(std::max(1, PixelHeight()));
}

float Camera::HalfHeightAt(float depth) const {
    if (_orthographic) return _orthographicSize;
    // With 60 degrees at depth 10: 10 * tan(30) = about 5.77 units.
    return depth * std::tan(_fieldOfView * 0.5f * Mathf::Deg2Rad);
}

float Camera::PixelsPerUnitAt(float depth) const {
    float half = HalfHeightAt(depth);
    // Orthographic scale ignores depth: 1080 pixels at size 5 give 540 / 5 = 108 at any depth.
    if (!_orthographic && depth <= 0) return 0;
    return half != 0 ? (PixelHeight() * 0.5f) / std::fabs(half) : 0.f;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    Vector3 eye = GetTransform() ? GetTransform()->Position() : Vector3{};
    // The perspective half-extent carries the sign of the depth, which is what mirrors a negative depth.
    float halfH = HalfHeightAt(vp.z);
    float halfW = halfH * Aspect();
    // Maps 0..1 to -1..1 around the eye: vp.x = 0.75 lands half of halfW to the right.
    return {eye.x + (vp.x * 2 - 1) * halfW, eye.y + (vp.y * 2 - 1) * halfH, eye.z + vp.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 eye = GetTransform() ? GetTransform()->Position() : Vector3{};
    float depth = world.z - eye.z;
    float halfH = HalfHeightAt(depth);
    float halfW = halfH * Aspect();
    // A point in the eye's plane has no image; answer the centre rather than divide by zero.
    if (halfH == 0 || halfW == 0) return {0.5f, 0.5f, depth};
    return {0.5f + (world.x - eye.x) / (2 * halfW), 0.5f + (world.y - eye.y) / (2 * halfH), depth};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    // The floor of 1 avoids dividing by a zero-sized screen.
    return {s.x / std::max(1, PixelWidth()), s.y / std::max(1, PixelHeight()), s.z};
}
Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}
Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    return ViewportToScreenPoint(WorldToViewportPoint(w));
}

} // namespace Engine
