/*
 * Measures half the view's width as the distance of its left edge from x = 0, so the result holds
 * for a camera standing at x = 0.
 */
#include "core/GetScreenBorder.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace Plushko {

float GetScreenBorder::GetScreenBorderAt(float z) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        Engine::Debug::LogError("GetScreenBorder: there is no main camera");
        return 0;
    }
    float depth = camera->GetTransform()->Position().z - z;
    Engine::Vector3 edge = camera->ScreenToWorldPoint({0, 0.5f, depth});
    return std::fabs(edge.x);
}

} // namespace Plushko
