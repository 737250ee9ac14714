#pragma once
// A component of which one instance per type acts as the agent; later ones remove themselves.
#include <memory>

#include "audio/ServiceContainer.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace Velvetine::Audio {

inline constexpr const char* ContainerDestroyRefused = "It is impossible to destroy a service container!";

template <typename T> class AgentObject : public Engine::Component {
public:
    // The registered agent, or null when none exists.
    static T* Agent() { return agent.Get(); }
    static bool HasAgent() { return agent.Get() != nullptr; }
    // Makes sure an agent exists, attaching a new one to the service container when needed.
    static void CheckAgent() {
        if (!HasAgent()) ServiceContainer::AddComponent<T>();
    }

    // Destroys `obj` after `delay` seconds; the service container itself is refused.
    static void Destroy(Engine::GameObject* obj, float delay = 0);
    static void Destroy(Engine::Component* obj, float delay = 0);

    void Awake() override {
        if (HasAgent() && agent.Get() != static_cast<T*>(this)) {
            GetGameObject()->GetScene().Destroy(this);
            return;
        }
        agent = static_cast<T*>(this);
    }
    void OnDestroy() override {
        if (agent.Get() == static_cast<T*>(this)) agent.Reset();
    }

protected:
    static inline Engine::Weak<T> agent;

private:
    static Engine::Coroutine DestroyLater(Engine::Weak<Engine::Component> target, float delay) {
        co_await Engine::WaitForSeconds(delay);
        if (Engine::Component* c = target.Get()) c->GetGameObject()->GetScene().Destroy(c);
    }
};

template <typename T> void AgentObject<T>::Destroy(Engine::GameObject* obj, float delay) {
    if (!obj) return;
    if (obj == ServiceContainer::Existing()) {
        Engine::Debug::LogError(ContainerDestroyRefused);
        return;
    }
    obj->GetScene().Destroy(obj, delay);
}

template <typename T> void AgentObject<T>::Destroy(Engine::Component* obj, float delay) {
    if (!obj) return;
    if (delay <= 0) {
        obj->GetGameObject()->GetScene().Destroy(obj);
        return;
    }
    CheckAgent();
    if (T* runner = Agent())
        runner->StartCoroutine(DestroyLater(Engine::Weak<Engine::Component>(obj), delay));
}

} // namespace Velvetine::Audio
