/*
 * Sets the sprite's width once, at start, from the main camera's view; a later change of screen
 * size leaves it as it was.
 */
#include "core/SpriteToScreenWidth.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace Plushko {

void SpriteToScreenWidth::Start() {
    auto* renderer = GetComponent<Engine::SpriteRenderer>();
    if (!renderer) {
        Engine::Debug::LogError("SpriteToScreenWidth: '" + Name() + "' has no sprite renderer",
                                GetGameObject());
        return;
    }
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return;
    const float aspect =
        static_cast<float>(Engine::Screen::Width()) / static_cast<float>(Engine::Screen::Height());
    // Orthographic size is half the view's height, so this is twice the visible width: size 5 at
    // aspect 0.5 shows 5 units and gives 10.
    renderer->SetSize({4 * camera->OrthographicSize() * aspect, renderer->Size().y});
}

} // namespace Plushko
