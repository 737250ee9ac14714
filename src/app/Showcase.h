#pragma once
// A small scene that shows every kind of thing the engine draws, for checking the renderer and the
// UI by eye: `plushko --scene showcase --headless --frames 30 --screenshot showcase.png`.
namespace Engine {
class Scene;
}

namespace Plushko::App {
bool BuildShowcase(Engine::Scene& scene);
} // namespace Plushko::App
