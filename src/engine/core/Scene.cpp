/*
 * Keeps every scene object in one flat list, calls their components each frame and tears them
 * down. Register puts a live component on the update list and, until it has started, among the
 * pending starts; RunStarts starts it, and the update walks visit only started ones. Removal
 * during a walk leaves a null that is closed up when the outermost walk ends, so indices hold.
 * Destroy marks or queues, and FlushDestroys later hands what is due to DestroyImmediate, which
 * runs the callbacks of a whole tree before ReleaseObject frees any of it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
// Component callbacks run in here so that a throw is logged and the walk goes on. An exception
// that escaped would skip the --_iterating at the end of the walk, and the update list would never
// be compacted again.
template <typename F> void Guarded(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e, c->Name() + "." + what);
    } catch (...) {
        Debug::LogExceptionText(c->Name() + "." + what + " threw a non-standard exception");
    }
}
} // namespace

Scene::Scene() = default;

Scene::~Scene() {
    // Tear down without callbacks into half-destroyed objects: children go with their roots.
    _updateList.clear();
    _pendingStarts.clear();
    for (auto& go : _objects)
        if (go) go->_pendingDestroy = true;
    _objects.clear();
    // The cached roots are raw pointers to the objects just freed.
    HierarchyChanged();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* go = owned.get();
    // Lets ReleaseObject reach the slot without a search; CompactObjectsNow rewrites it when
    // objects move.
    go->_sceneIndex = _objects.size();
    _objects.push_back(std::move(owned));
    HierarchyChanged();
    if (parent) {
        go->_transform->SetParent(parent, false);
        // An object made under an inactive parent begins inactive too.
        go->_activeInHierarchy = parent->GetGameObject()->ActiveInHierarchy();
    }
    return go;
}

GameObject* Scene::Instantiate(const Template& blueprint, Transform* parent) {
    if (!blueprint) {
        Debug::LogError("Instantiate: the template is empty");
        return nullptr;
    }
    try {
        return blueprint(*this, parent);
    } catch (const std::exception& e) {
        Debug::LogException(e, "Instantiate");
        return nullptr;
    } catch (...) {
        Debug::LogExceptionText("Instantiate: the template threw a non-standard exception");
        return nullptr;
    }
}

void Scene::Register(Component* c) {
    c->OnLiveChanged(true);
    // A second Register leaves the lists alone. A component enabled again after its Start returns
    // to the update list only, while one disabled before it could start is queued afresh, as
    // Unregister blanked its entry.
    if (!c->ReceivesUpdates() || c->_updateIndex >= 0) return;
    c->_updateIndex = static_cast<int>(_updateList.size());
    _updateList.push_back(c);
    if (!c->_started) _pendingStarts.push_back(c);
}

void Scene::Unregister(Component* c) {
    c->OnLiveChanged(false);
    if (c->_updateIndex >= 0) {
        // Nulled rather than erased: a running walk counts by index, and erasing would shift the
        // next component into a slot already visited.
        _updateList[static_cast<size_t>(c->_updateIndex)] = nullptr;
        c->_updateIndex = -1;
        _updateListDirty = true;
    }
    for (auto& p : _pendingStarts)
        if (p == c) p = nullptr;
    if (_iterating == 0) CompactUpdateList();
}

void Scene::CompactUpdateList() {
    if (!_updateListDirty) return;
    size_t w = 0;
    // Keeps the order and renumbers: [A, null, B] becomes [A, B], and the index of B goes from 2
    // to 1.
    for (size_t r = 0; r < _updateList.size(); ++r) {
        Component* c = _updateList[r];
        if (!c) continue;
        c->_updateIndex = static_cast<int>(w);
        _updateList[w++] = c;
    }
    _updateList.resize(w);
    _updateListDirty = false;
}

template <typename F> void Scene::ForEachActive(F&& f) {
    ++_iterating;
    // The count is fixed up front, so components registered by a handler wait for the next walk.
    // Their push_back may move the storage, hence the access by index.
    const size_t count = _updateList.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _updateList[i];
        if (c && c->_started) f(c);
    }
    --_iterating;
    if (_iterating == 0) CompactUpdateList();
}

void Scene::RunStarts() {
    ++_iterating;
    const size_t count = _pendingStarts.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _pendingStarts[i];
        if (!c || c->_started || c->_updateIndex < 0) continue;
        _pendingStarts[i] = nullptr;
        // Set before the call, so a Start that throws is not run again and the component still
        // gets its updates.
        c->_started = true;
        Guarded(c, "Start", [&] { c->Start(); });
    }
    // Left until after the loop, which counts by index. Components queued by a Start stay in the
    // list for the next RunStarts.
    std::erase(_pendingStarts, nullptr);
    --_iterating;
    if (_iterating == 0) CompactUpdateList();
}

void Scene::RunFixedUpdates() {
    ForEachActive([](Component* c) { Guarded(c, "FixedUpdate", [&] { c->FixedUpdate(); }); });
}
void Scene::RunUpdates() {
    ForEachActive([](Component* c) { Guarded(c, "Update", [&] { c->Update(); }); });
}
void Scene::RunLateUpdates() {
    ForEachActive([](Component* c) { Guarded(c, "LateUpdate", [&] { c->LateUpdate(); }); });
}

template <typename F> void Scene::Broadcast(const char* what, F&& f) {
    // Every enabled component of an active object hears it, updating or not; collected first so a
    // handler may create or destroy objects.
    std::vector<Weak<Component>> targets;
    for (auto& go : _objects) {
        if (!go || go->_pendingDestroy || !go->_activeInHierarchy) continue;
        for (auto& c : go->_components)
            if (c->_onEnableCalled && !c->_pendingDestroy && !ComponentAs<Transform>(c.get()))
                targets.emplace_back(c.get());
    }
    // Checked again at the call, because an earlier handler may have destroyed or disabled this
    // one.
    for (auto& weak : targets)
        if (Component* c = weak.Get(); c && c->_onEnableCalled) Guarded(c, what, [&] { f(c); });
}

void Scene::BroadcastPause(bool paused) {
    Broadcast("OnApplicationPause", [paused](Component* c) { c->OnApplicationPause(paused); });
}
void Scene::BroadcastFocus(bool focused) {
    Broadcast("OnApplicationFocus", [focused](Component* c) { c->OnApplicationFocus(focused); });
}
void Scene::BroadcastQuit() {
    Broadcast("OnApplicationQuit", [](Component* c) { c->OnApplicationQuit(); });
}

// ---- destroying ----------------------------------------------------------------------------------

void Scene::Destroy(GameObject* object) {
    Destroy(object, 0.f);
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || !object->IsAlive() || object->_pendingDestroy) return;
    if (delaySeconds <= 0) {
        // The whole subtree is marked at once, so lookups can skip it before the flush, but only
        // its top is queued, because DestroyTree reaches the children itself.
        std::vector<GameObject*> stack{object};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->_pendingDestroy = true;
            for (Transform* child : g->GetTransform()->Children())
                stack.push_back(child->GetGameObject());
        }
        _pendingDestroys.push_back({Weak<GameObject>(object), {}, -1});
    } else {
        // Not marked yet: the object lives on normally and can still be destroyed sooner. With the
        // clock at 10 and a delay of 2.5, the first flush at 12.5 or later takes it.
        _pendingDestroys.push_back({Weak<GameObject>(object), {}, Time::TimeSinceStart() + delaySeconds});
    }
}

void Scene::Destroy(Component* component) {
    if (!component || !component->IsAlive() || component->_pendingDestroy) return;
    if (ComponentAs<Transform>(component)) {
        Debug::LogError("Destroying the transform component is not permitted; destroy the object instead.");
        return;
    }
    // The mark stops a second queueing and keeps the component out of broadcasts; it stays on the
    // update list until the flush.
    component->_pendingDestroy = true;
    _pendingDestroys.push_back({{}, Weak<Component>(component), -1});
}

// Rounds are capped at 16, so handlers that keep destroying new objects cannot hold the frame
// forever; what remains waits for the next call.
void Scene::FlushDestroys() {
    const double now = Time::TimeSinceStart();
    // Destroy handlers may destroy more; keep going until none is due.
    for (int round = 0; round < 16 && !_pendingDestroys.empty(); ++round) {
        // Delayed destroys wait in the list; moving the due ones out must not allocate every frame.
        _dueDestroys.clear();
        size_t keep = 0;
        // Waiting entries slide to the front in order. With [due, wait, due, wait] the waiting
        // ones land in slots 0 and 1, keep ends at 2 and the resize drops the rest.
        for (size_t i = 0; i < _pendingDestroys.size(); ++i) {
            PendingDestroy& p = _pendingDestroys[i];
            if (p.atTime < 0 || p.atTime <= now)
                _dueDestroys.push_back(std::move(p));
            else if (keep != i)
                _pendingDestroys[keep++] = std::move(p);
            else
                ++keep;
        }
        if (_dueDestroys.empty()) break;
        _pendingDestroys.resize(keep);
        // Handlers may append to _pendingDestroys (and so reallocate it); the due list is ours.
        std::vector<PendingDestroy> due = std::move(_dueDestroys);
        for (auto& p : due) {
            // The handle gives null when the target is already gone, such as a child that went
            // with its parent.
            if (GameObject* go = p.object.Get())
                DestroyImmediate(go);
            else if (Component* c = p.component.Get())
                DestroyImmediate(c);
        }
        due.clear();
        _dueDestroys = std::move(due); // keeps its capacity for the next frame
    }
    CompactObjects();
}

void Scene::CompactObjects() {
    // Released slots wait as nulls until they are a quarter of the list, so a frame that destroys one
    // floating label does not sweep a shaft of ten thousand objects.
    if (_releasedSlots == 0 || _releasedSlots * 4 < _objects.size()) return;
    CompactObjectsNow();
}

void Scene::CompactObjectsNow() {
    if (_releasedSlots == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < _objects.size(); ++r) {
        if (!_objects[r]) continue;
        _objects[r]->_sceneIndex = w;
        if (w != r) _objects[w] = std::move(_objects[r]);
        ++w;
    }
    _objects.resize(w);
    _releasedSlots = 0;
}

// Runs callbacks only and frees nothing. An object gets its OnDisable first, then its children are
// torn down completely, then it gets its OnDestroy, so a parent outlasts its children. The tokens
// die last, after this object's handlers have run.
void Scene::DestroyTree(GameObject* go) {
    Runtime* runtime = Runtime::Current();
    go->_pendingDestroy = true;
    auto token = go->Token();
    if (go->_activeInHierarchy) {
        go->_activeInHierarchy = false;
        for (size_t i = 0; i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            if (runtime) runtime->Coroutines().StopAll(c);
            if (c->_onEnableCalled) {
                // Cleared before OnDisable runs, so a destroy from inside the handler does not
                // disable it twice.
                c->_onEnableCalled = false;
                Unregister(c);
                Guarded(c, "OnDisable", [&] { c->OnDisable(); });
            }
        }
    }
    // A copy, since handlers may change the child list during the recursion.
    std::vector<Transform*> children = go->GetTransform()->Children();
    for (Transform* child : children)
        DestroyTree(child->GetGameObject());
    for (size_t i = 0; i < go->_components.size(); ++i) {
        Component* c = go->_components[i].get();
        // Covers components of an inactive object, which the block above skipped, and coroutines
        // begun in an OnDisable.
        if (runtime) runtime->Coroutines().StopAll(c);
        Unregister(c);
        if (c->_awoken && !ComponentAs<Transform>(c)) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
        c->_pendingDestroy = true;
    }
    for (auto& c : go->_components)
        c->Token()->alive = false;
    token->alive = false;
}

void Scene::ReleaseObject(GameObject* go) {
    // Children go first: the list of them lives in the transform of this object, which the reset
    // below frees.
    std::vector<Transform*> children = go->GetTransform()->Children();
    for (Transform* child : children)
        ReleaseObject(child->GetGameObject());
    const size_t i = go->_sceneIndex;
    if (i < _objects.size() && _objects[i].get() == go) {
        ++_releasedSlots;
        _objects[i].reset();
        HierarchyChanged();
    }
}

void Scene::DestroyImmediate(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    DestroyTree(object);
    // Unlinked before the release, or the surviving parent would keep a pointer to a freed
    // transform.
    if (Transform* parent = object->GetTransform()->Parent())
        std::erase(parent->_children, object->GetTransform());
    object->GetTransform()->_parent = nullptr;
    ReleaseObject(object);
}

void Scene::DestroyImmediate(Component* component) {
    if (!component || !component->IsAlive()) return;
    if (ComponentAs<Transform>(component)) return;
    GameObject* go = component->GetGameObject();
    if (Runtime* runtime = Runtime::Current()) runtime->Coroutines().StopAll(component);
    if (component->_onEnableCalled) {
        component->_onEnableCalled = false;
        Unregister(component);
        Guarded(component, "OnDisable", [&] { component->OnDisable(); });
    }
    Unregister(component);
    if (component->_awoken) Guarded(component, "OnDestroy", [&] { component->OnDestroy(); });
    component->Token()->alive = false;
    auto& list = go->_components;
    // Searched for only now, as the handlers may have changed the list. The erase frees the
    // component.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == component; });
    if (it != list.end()) list.erase(it);
}

void Scene::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The flag sits on the root, so marking a child preserves its whole tree; IsPersistent climbs
    // to the same place.
    object->GetTransform()->Root()->GetGameObject()->_persistent = true;
}
bool Scene::IsPersistent(const GameObject* object) const {
    if (!object) return false;
    const Transform* t = object->GetTransform();
    while (t->Parent())
        t = t->Parent();
    return t->GetGameObject()->_persistent;
}

void Scene::Unload() {
    // RootObjects returns a copy: destroying makes the cache stale, and a lookup from a handler
    // would rebuild it under the loop.
    for (GameObject* root : RootObjects())
        if (!root->_persistent && root->IsAlive()) DestroyImmediate(root);
    CompactObjectsNow();
    _sceneUnloaded.Invoke();
}

// Rebuilt on the first ask after HierarchyChanged. The reference shows new contents after a
// rebuild, so copy it before changing the hierarchy.
const std::vector<GameObject*>& Scene::Roots() const {
    if (!_rootsKnown) {
        _roots.clear();
        for (auto& go : _objects)
            if (go && go->IsAlive() && !go->GetTransform()->Parent()) _roots.push_back(go.get());
        _rootsKnown = true;
    }
    return _roots;
}

std::vector<GameObject*> Scene::RootObjects() const {
    return Roots();
}

// Objects queued by Destroy still count until the flush kills them.
size_t Scene::ObjectCount() const {
    return static_cast<size_t>(
        std::count_if(_objects.begin(), _objects.end(), [](auto& g) { return g && g->IsAlive(); }));
}

// For "Root/Child/Grandchild" the slash is at 4, so "Root" is matched here and "Child/Grandchild"
// goes to the transform. If several roots share the name, the next is tried when the path fails
// under one.
GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* go : Roots()) {
        if (go->_pendingDestroy || go->Name() != rootName) continue;
        if (slash == std::string_view::npos) return go;
        if (Transform* t = go->GetTransform()->Find(path.substr(slash + 1))) return t->GetGameObject();
    }
    return nullptr;
}

} // namespace Engine
