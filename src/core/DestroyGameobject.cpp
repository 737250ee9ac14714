/*
 * The delay is read when the coroutine begins its wait, so a later SetDestroyTime doesn't move the
 * removal.
 */
#include "core/DestroyGameobject.h"

#include "engine/core/Scene.h"

namespace Plushko {

void DestroyGameobject::Start() {
    StartCoroutine(DestroyLater());
}

Engine::Coroutine DestroyGameobject::DestroyLater() {
    co_await Engine::WaitForSeconds(_destroyTime);
    GetGameObject()->GetScene().Destroy(GetGameObject());
}

} // namespace Plushko
