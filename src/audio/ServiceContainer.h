#pragma once
// The persistent scene object that holds the framework's agents; it survives scene loads.
#include "engine/core/Object.h"

namespace Velvetine::Audio {

class ServiceContainer {
public:
    static constexpr const char* ContainerName = "ServiceContainer";

    // The holder, created when it does not exist (never made, or destroyed).
    static Engine::GameObject* gameObject();
    static void CheckContainer();
    template <typename T> static T* AddComponent() {
        Engine::GameObject* holder = gameObject();
        return holder ? holder->AddComponent<T>() : nullptr;
    }
    // The holder if it exists, without creating it.
    static Engine::GameObject* Existing() { return container.Get(); }

    static inline Engine::Weak<Engine::GameObject> container;
    // Kept for layouts that hang a canvas here; nothing sets it.
    static inline Engine::Weak<Engine::GameObject> canvas_container;
};

} // namespace Velvetine::Audio
