#pragma once
// The object tree of the service test screen, laid out for 1080x1920, with every button, toggle
// and text field bound to its IntegrationTest operation. Paths under the canvas: "ServiceTest/
// <Card>/<Control>", e.g. "ServiceTest/Ads/ShowRV", "ServiceTest/CloudKeys/Toggle_2",
// "ServiceTest/Remote/GetValue".
namespace Engine {
class Scene;
class Transform;
} // namespace Engine

namespace Plushko {

class IntegrationTest;

// Runs once, while the scene is built: made small rather than fast.
[[gnu::cold]] IntegrationTest* BuildServiceTestScreen(Engine::Scene& scene, Engine::Transform* canvasRoot);

} // namespace Plushko
