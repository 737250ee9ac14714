#pragma once
// The loaded scene: owns every scene object; objects marked persistent survive an unload.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Engine {

// A template ("prefab"): a blueprint that builds an object tree under a parent and returns its root.
using Template = std::function<GameObject*(Scene& scene, Transform* parent)>;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& blueprint, Transform* parent = nullptr);

    // Deferred to the end of the frame, like every destroy during play.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void Destroy(GameObject* object, float delaySeconds);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    // Runs the deferred destroys whose time has come.
    void FlushDestroys();

    void DontDestroyOnLoad(GameObject* object);
    bool IsPersistent(const GameObject* object) const;
    // Destroys every object not marked persistent, as loading another scene would.
    void Unload();
    Event<>& SceneUnloaded() { return _sceneUnloaded; }

    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const;
    // A root object by name, or a path "Root/Child/Grandchild".
    GameObject* Find(std::string_view path) const;

    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : _objects) {
            if (!go || go->IsPendingDestroy()) continue;
            if (!includeInactive && !go->ActiveInHierarchy()) continue;
            for (auto* c : go->GetComponents<T>())
                out.push_back(c);
        }
        return out;
    }
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : _objects) {
            if (!go || go->IsPendingDestroy()) continue;
            if (!includeInactive && !go->ActiveInHierarchy()) continue;
            if (auto* c = go->GetComponent<T>()) return c;
        }
        return nullptr;
    }

    // The per-frame list: enabled components on active objects. Inactive ones cost nothing.
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();
    size_t UpdateListSize() const { return _updateList.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    // The roots are kept between asks; a new object, a change of parent or a release forgets them.
    void HierarchyChanged() { _rootsKnown = false; }
    const std::vector<GameObject*>& Roots() const;
    void Register(Component* c);
    void Unregister(Component* c);
    void CompactUpdateList();
    void DestroyTree(GameObject* object);
    void ReleaseObject(GameObject* object);
    void CompactObjects();
    void CompactObjectsNow();
    template <typename F> void ForEachActive(F&& f);
    template <typename F> void Broadcast(const char* what, F&& f);

    std::vector<std::unique_ptr<GameObject>> _objects;
    mutable std::vector<GameObject*> _roots; // in the order of _objects
    mutable bool _rootsKnown = false;
    size_t _releasedSlots = 0; // released slots wait as nulls until compaction pays
    std::vector<Component*> _updateList;
    std::vector<Component*> _pendingStarts;
    bool _updateListDirty = false;
    int _iterating = 0;

    struct PendingDestroy {
        Weak<GameObject> object;
        Weak<Component> component;
        double atTime;
    };
    std::vector<PendingDestroy> _pendingDestroys;
    std::vector<PendingDestroy> _dueDestroys;
    Event<> _sceneUnloaded;
};

} // namespace Engine
