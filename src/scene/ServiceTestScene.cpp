/*
 * Fills a scene for trying out the services without the game: the service layer comes first, then
 * the cross-promotion downloader, a tagged camera with a plain background, and a canvas that
 * carries the test screen.
 */
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "promo/CrossPromoDownloader.h"
#include "scene/GameScene.h"
#include "ui/ServiceTestScreen.h"

namespace Plushko {

void BuildServiceTestScene(Engine::Scene& scene, const ContentConfig& content) {
    BuildServiceLayer(scene, content);
    // After the locator, as in the game: it waits on the remote configuration the locator started.
    scene.CreateGameObject("CrossPromoDownloader")->AddComponent<VelvetineCore::CrossPromoDownloader>();
    auto* cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject->SetTag(Engine::Camera::MainCameraTag);
    cameraObject->AddComponent<Engine::Camera>()->SetBackgroundColor(Engine::Color::FromHex(0x160C2A));
    auto* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    canvas->AddComponent<Engine::GraphicRaycaster>();
    // The canvas has both its components before the screen's objects are hung under its transform.
    BuildServiceTestScreen(scene, canvas->GetTransform());
}

} // namespace Plushko
