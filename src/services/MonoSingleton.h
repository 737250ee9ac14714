#pragma once
// The base of every component the game keeps exactly one live instance of. The instance is found
// through the loaded scene, registered per type, and forgotten when destroyed or at quit.
//
// A derived class names itself with `static constexpr const char* TypeName = "Ns::Type";` (used in
// the messages and, after the last "::", as the name of a created object). Derived classes that
// override Awake, OnDestroy or OnApplicationQuit call the base unless they mean to replace it.
#include <concepts>
#include <cstdlib>
#include <cxxabi.h>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace VelvetineCore {

struct MonoSingletonMessages {
    static constexpr const char* NotCreated =
        "[MonoSingleton] You are trying to get not created instance of {0}";
    static constexpr const char* MoreThanOne =
        "[MonoSingleton] Something went really wrong - there should never be more than 1 {0}!";
    static constexpr const char* AlreadyExisting =
        "[MonoSingleton]: You trying to create instance of {0}, but it is already existing!";
    static constexpr const char* MoreThanOneOnCreate =
        "[MonoSingleton]: Something went really wrong - there should never be more than 1 {0}!";
    static constexpr const char* NoScene = "[MonoSingleton]: There is no loaded scene to create {0} in";

    static std::string Format(std::string_view message, std::string_view typeName) {
        std::string out(message);
        if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, typeName);
        return out;
    }
};

template <typename T> class MonoSingleton : public Engine::Component {
public:
    // The registered instance; searches the scene when none is registered. Never creates one.
    static T* Instance() {
        if (T* registered = Slot().instance.Get()) return registered;
        std::lock_guard lock(Slot().lockObject);
        std::vector<T*> found = FindLive();
        if (found.empty()) {
            Engine::Debug::LogError(
                MonoSingletonMessages::Format(MonoSingletonMessages::NotCreated, QualifiedName()));
            return nullptr;
        }
        Slot().instance = found.front();
        if (found.size() > 1)
            Engine::Debug::LogError(
                MonoSingletonMessages::Format(MonoSingletonMessages::MoreThanOne, QualifiedName()));
        return found.front();
    }

    static bool HasInstance() { return Slot().instance.Get() != nullptr; }

    static T* CreateInstance(bool dontDestroyOnLoad) {
        if (T* registered = Slot().instance.Get()) return registered;
        std::lock_guard lock(Slot().lockObject);
        std::vector<T*> found = FindLive();
        if (!found.empty()) {
            Slot().instance = found.front();
            Engine::Debug::LogError(
                MonoSingletonMessages::Format(MonoSingletonMessages::AlreadyExisting, QualifiedName()),
                found.front()->GetGameObject());
            if (found.size() > 1)
                Engine::Debug::LogError(MonoSingletonMessages::Format(
                    MonoSingletonMessages::MoreThanOneOnCreate, QualifiedName()));
            return found.front();
        }
        Engine::Runtime* runtime = Engine::Runtime::Current();
        if (!runtime) {
            Engine::Debug::LogError(
                MonoSingletonMessages::Format(MonoSingletonMessages::NoScene, QualifiedName()));
            return nullptr;
        }
        Engine::GameObject* object = runtime->GetScene().CreateGameObject(ShortName());
        // Attached while inactive, so the flag is in place when the creation step runs on activation.
        object->SetActive(false);
        T* created = object->AddComponent<T>();
        created->_dontDestroyOnLoad = dontDestroyOnLoad;
        Slot().instance = created;
        object->SetActive(true);
        return Slot().instance.Get();
    }

    // "Ns::Type" for messages; the derived class's TypeName, or its demangled C++ name.
    static std::string QualifiedName() {
        if constexpr (requires {
                          { T::TypeName } -> std::convertible_to<std::string_view>;
                      }) {
            return std::string(T::TypeName);
        } else {
            int status = 0;
            char* raw = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
            std::string name = (status == 0 && raw) ? raw : typeid(T).name();
            std::free(raw);
            return name;
        }
    }
    static std::string ShortName() {
        std::string name = QualifiedName();
        auto at = name.rfind("::");
        return at == std::string::npos ? name : name.substr(at + 2);
    }

    bool DontDestroyOnLoadFlag() const { return _dontDestroyOnLoad; }
    // Authored value; set it before the object becomes active.
    void SetDontDestroyOnLoad(bool value) { _dontDestroyOnLoad = value; }

protected:
    virtual void Init() {}

    // The creation step: register, remove a second copy, persist if asked, then Init once.
    void Awake() override {
        auto& slot = Slot();
        if (!slot.instance.Get()) slot.instance = static_cast<T*>(this);
        T* registered = slot.instance.Get();
        if (!registered) return;
        if (registered != this) {
            GetGameObject()->GetScene().Destroy(GetGameObject());
            return;
        }
        if (_dontDestroyOnLoad) GetGameObject()->GetScene().DontDestroyOnLoad(GetGameObject());
        Init(); // registered == this here
    }

    void OnDestroy() override {
        if (Slot().instance.Get() == this) Slot().instance.Reset();
    }

    void OnApplicationQuit() override { Slot().instance.Reset(); }

    bool _dontDestroyOnLoad = false;

private:
    struct State {
        Engine::Weak<T> instance;
        std::recursive_mutex lockObject; // re-entrant: a creation step may ask for the instance again
    };
    static State& Slot() {
        static State state;
        static Engine::ProcessReset reset([] { state.instance.Reset(); });
        return state;
    }
    static std::vector<T*> FindLive() {
        Engine::Runtime* runtime = Engine::Runtime::Current();
        if (!runtime) return {};
        return runtime->GetScene().template FindObjectsOfType<T>();
    }
};

} // namespace VelvetineCore
