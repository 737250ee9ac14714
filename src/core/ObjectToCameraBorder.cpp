#include "core/ObjectToCameraBorder.h"

#include "engine/render/Camera.h"

namespace Plushko {

void ObjectToCameraBorder::Awake() {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return;
    Engine::Transform* t = GetTransform();
    // A negated depth mirrors the left edge through the camera's axis onto the right edge.
    float depth = (camera->GetTransform()->Position().z - t->Position().z) * static_cast<float>(_objectPos);
    Engine::Vector3 edge = camera->ScreenToWorldPoint({0, 0.5f, depth});
    Engine::Vector3 p = t->Position();
    t->SetPosition({edge.x, p.y, p.z});
}

} // namespace Plushko
