#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/Camera.h"

namespace Engine {
namespace {
// Destroyed renderers leave a null that the next read compacts away, so tearing down a scene of n
// renderers costs O(n) rather than O(n^2), and creation order is kept.
struct RendererRegistry {
    std::vector<Renderer*> slots;
    size_t holes = 0;
};
RendererRegistry& Registry() {
    static RendererRegistry registry;
    return registry;
}
} // namespace

void Renderer::CompactRegistry() {
    auto& reg = Registry();
    if (reg.holes == 0) return;
    size_t w = 0;
    for (Renderer* r : reg.slots) {
        if (!r) continue;
        r->_registryIndex = w;
        reg.slots[w++] = r;
    }
    reg.slots.resize(w);
    reg.holes = 0;
}

Renderer::Renderer() {
    auto& reg = Registry();
    if (reg.holes > 0 && reg.holes * 2 >= reg.slots.size()) CompactRegistry();
    _registryIndex = reg.slots.size();
    reg.slots.push_back(this);
}
Renderer::~Renderer() {
    auto& reg = Registry();
    if (_registryIndex < reg.slots.size() && reg.slots[_registryIndex] == this) {
        reg.slots[_registryIndex] = nullptr;
        ++reg.holes;
    }
}
const std::vector<Renderer*>& Renderer::All() {
    CompactRegistry();
    return Registry().slots;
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
    axisX = {right.x - origin.x, right.y - origin.y};
    axisY = {up.x - origin.x, up.y - origin.y};
}

} // namespace Engine
