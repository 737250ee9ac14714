/*
 * Turns a world renderer's local rectangle into screen geometry and keeps the process-wide list of
 * live renderers. A subclass's Submit gets the corner and edges from WorldQuad, passes them to
 * Project, and adds the command only when Project returns true.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Camera.h"

namespace Engine {
Renderer::Renderer() = default;
Renderer::~Renderer() {
    // Removed here too, so the list holds no pointer to a destroyed renderer.
    Live().Remove(this);
}

LiveList<Renderer>& Renderer::Live() {
    static LiveList<Renderer> live;
    return live;
}

void Renderer::OnLiveChanged(bool live) {
    if (live)
        Live().Add(this);
    else
        Live().Remove(this);
}

bool Renderer::Project(const Camera& camera, Vector3 origin, Vector2 axisX, Vector2 axisY,
                       DrawCommand& cmd) const {
    Vector3 eye = camera.GetTransform()->Position();
    float depth = origin.z - eye.z;
    if (!camera.Orthographic() && (depth < camera.NearClipPlane() || depth > camera.FarClipPlane()))
        return false;
    float ppu = camera.PixelsPerUnitAt(depth);
    if (ppu <= 0) return false;
    Vector3 s = camera.WorldToScreenPoint(origin);
    cmd.origin = {s.x, s.y};
    cmd.axisX = axisX * ppu;
    cmd.axisY = axisY * ppu;
    cmd.depth = depth;
    cmd.order = _sortingOrder;
    cmd.layer = DrawLayer::World;
    // The command is already filled in by this point, so after a false result its contents must
    // not be used.
    Rect b = cmd.Bounds();
    if (b.x > camera.PixelWidth() || b.y > camera.PixelHeight() || b.XMax() < 0 || b.YMax() < 0) return false;
    return true;
}

void Renderer::WorldQuad(float x0, float y0, float w, float h, Vector3& origin, Vector2& axisX,
                         Vector2& axisY) const {
    Transform* t = GetTransform();
    origin = t->TransformPoint({x0, y0, 0});
    Vector3 right = t->TransformPoint({x0 + w, y0, 0});
    Vector3 up = t->TransformPoint({x0, y0 + h, 0});
    // Dropping z flattens a tilted object: its edges foreshorten, but the whole quad is drawn at
    // the depth of its origin.
    axisX = {right.x - origin.x, right.y - origin.y};
    axisY = {up.x - origin.x, up.y - origin.y};
}

} // namespace Engine
