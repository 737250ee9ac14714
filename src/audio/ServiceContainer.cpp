/*
 * Creates the holder object on first need and keeps only a weak reference, so one that was
 * destroyed is made again on the next request.
 */
#include "audio/ServiceContainer.h"

#include "engine/core/Runtime.h"

namespace Velvetine::Audio {

void ServiceContainer::CheckContainer() {
    if (container) return;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // Without a current runtime there is no scene to build in, so gameObject returns null.
    if (!runtime) return;
    Engine::Scene& scene = runtime->GetScene();
    Engine::GameObject* holder = scene.CreateGameObject(ContainerName);
    scene.DontDestroyOnLoad(holder);
    container = holder;
}

Engine::GameObject* ServiceContainer::gameObject() {
    CheckContainer();
    return container.Get();
}

} // namespace Velvetine::Audio
