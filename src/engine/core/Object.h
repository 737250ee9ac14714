#pragma once
// Scene objects and their components, with the lifecycle a component-based game expects.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/TypeId.h"

namespace Engine {

class Scene;
class GameObject;
class Transform;
class Collider2D;
class Runtime;

// Shared by an object and every weak handle to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Made when first asked for: most objects never get a weak handle, and a scene builds thousands.
    const std::shared_ptr<LifeToken>& Token() const {
        if (!_token) _token = std::make_shared<LifeToken>();
        return _token;
    }
    uint64_t InstanceId() const { return _instanceId; }
    bool IsAlive() const { return !_token || _token->alive; }

    // Ids follow creation order, and they order draws, physics contacts and particle seeds. What is
    // built later can be numbered as if built now: set aside its ids now (the first is returned) and
    // build it later inside an InstanceIdRange over them.
    static uint64_t ReserveInstanceIds(uint64_t count);
    // The id the next object made outside a range gets.
    static uint64_t PeekNextInstanceId();

private:
    mutable std::shared_ptr<LifeToken> _token;
    uint64_t _instanceId = NextInstanceId();
    static uint64_t NextInstanceId();
};

// While alive, objects made on this thread take their ids from [first, first + count), in order.
// Objects beyond the count take ordinary ids (never one of another object); Used() then exceeds it.
class InstanceIdRange {
public:
    InstanceIdRange(uint64_t first, uint64_t count);
    ~InstanceIdRange();
    InstanceIdRange(const InstanceIdRange&) = delete;
    InstanceIdRange& operator=(const InstanceIdRange&) = delete;
    uint64_t Used() const { return _used; }

private:
    friend class Object;
    uint64_t _first;
    uint64_t _count;
    uint64_t _used = 0;
    InstanceIdRange* _outer;
};

// A handle that reads as empty once its object is destroyed.
template <typename T> class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* object) : _object(object), _token(object ? object->Token() : nullptr) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Weak(const Weak<U>& other) : _object(other.Get()), _token(other.Get() ? other.Get()->Token() : nullptr) {}

    T* Get() const { return (_token && _token->alive) ? _object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Weak& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { *this = Weak(); }

private:
    T* _object = nullptr;
    std::shared_ptr<LifeToken> _token;
};

class Component;
// `component` as a T (a component type or an interface one implements), or null: what a
// dynamic_cast answers, asked of the run-time type information once per pair of concrete type and T.
template <typename T> T* ComponentAs(Component* component);

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Destroyed, or marked for the deferred destroy at the end of the frame.
    bool IsPendingDestroy() const { return _pendingDestroy; }

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    // Runs the body at once up to its first suspension. Refused (logged, empty handle) when the
    // object is inactive. Coroutines end when the object is deactivated or destroyed.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    // Lifecycle, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}

    // Components that never take part in the per-frame calls (transforms, data holders) say so,
    // which keeps them out of the update list altogether.
    virtual bool ReceivesUpdates() const { return true; }

protected:
    // Engine modules that keep lists of live components (renderers, animators) hear here when this
    // one becomes active and enabled and when it stops being so; may be called again when already so.
    virtual void OnLiveChanged(bool /*live*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Runtime;
    template <typename T> friend T* ComponentAs(Component* component);
    GameObject* _gameObject = nullptr;
    uint32_t _typeId = 0; // TypeIdOf the concrete type, set when the object takes the component
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _onEnableCalled = false;
    bool _pendingDestroy = false;
    int _updateIndex = -1; // slot in the scene's update list while enabled and active
};

class Transform final : public Component {
public:
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) {
        _localPosition = p;
        Touch();
    }
    Vector3 Position() const;
    void SetPosition(Vector3 p);

    // Rotation is planar (about z); x and y angles are kept for callers that set them but do not
    // enter the world transform.
    Vector3 LocalEulerAngles() const { return _localEuler; }
    void SetLocalEulerAngles(Vector3 e) {
        _localEuler = e;
        Touch();
    }
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 e);
    float RotationZ() const { return EulerAngles().z; }

    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) {
        _localScale = s;
        Touch();
    }
    Vector3 LossyScale() const;

    Transform* Parent() const { return _parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    // Room for that many children, for an object known to take more later (a toy its effect).
    void ReserveChildren(size_t count) { _children.reserve(count); }
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    Transform* Root();

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;
    Vector3 TransformVector(Vector3 local) const;
    Vector3 InverseTransformVector(Vector3 world) const;
    Vector3 Right() const { return TransformDirection({1, 0, 0}); }
    Vector3 Up() const { return TransformDirection({0, 1, 0}); }
    void Translate(Vector3 delta) { SetPosition(Position() + delta); }
    void Rotate(Vector3 euler) { SetLocalEulerAngles(_localEuler + euler); }

    // Bumped on every change of this transform or any ancestor's; caches compare it.
    uint64_t Version() const;
    bool ReceivesUpdates() const override { return false; }

private:
    friend class GameObject;
    friend class Scene;
    void Touch();
    Vector3 _localPosition;
    Vector3 _localEuler;
    Vector3 _localScale{1, 1, 1};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    uint64_t _version = 0;
};

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    Transform* GetTransform() const { return _transform; }
    Scene& GetScene() const { return *_scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsPendingDestroy() const { return _pendingDestroy; }

    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        owned->_typeId = TypeIdOf<T>();
        AttachComponent(std::move(owned));
        return raw;
    }
    template <typename T> T* GetComponent() const {
        for (auto& c : _components)
            if (!c->_pendingDestroy)
                if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (!c->_pendingDestroy)
                if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    friend class Runtime;
    void AttachComponent(std::unique_ptr<Component> component);
    void PropagateActive(bool active);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _pendingDestroy = false;
    bool _persistent = false;
    size_t _sceneIndex = 0; // slot in the scene's object list, so releasing needs no search
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
};

namespace Detail {
// Per T: for each concrete type id, where the T inside such a component sits relative to its
// Component part, or that it has none. Offsets are fixed for a complete type, so one answer serves
// every component of that type.
template <typename T> struct CastTable {
    static constexpr std::ptrdiff_t Unknown = PTRDIFF_MIN;
    static constexpr std::ptrdiff_t None = PTRDIFF_MIN + 1;
    static inline std::vector<std::ptrdiff_t> offsets;

    static T* Learn(Component* c, uint32_t id) {
        T* t = dynamic_cast<T*>(c);
        if (offsets.size() <= id) offsets.resize(id + 1, Unknown);
        offsets[id] = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : None;
        return t;
    }
};
} // namespace Detail

template <typename T> T* ComponentAs(Component* c) {
    if (!c) return nullptr;
    const uint32_t id = c->_typeId;
    if constexpr (std::is_base_of_v<Component, T>)
        if (id == TypeIdOf<T>()) return static_cast<T*>(c);
    // A component not made through AddComponent carries no type id: ask every time.
    if (id == 0) return dynamic_cast<T*>(c);
    using Table = Detail::CastTable<T>;
    if (id < Table::offsets.size()) {
        const std::ptrdiff_t offset = Table::offsets[id];
        if (offset == Table::None) return nullptr;
        if (offset != Table::Unknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
    return Table::Learn(c, id);
}

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (auto& c : _components) {
        if (c->_pendingDestroy) continue;
        if (auto* t = ComponentAs<T>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (Transform* child : _transform->Children()) {
        child->GetGameObject()->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}
template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}
template <typename T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}
template <typename T> T* GameObject::GetComponentInParent() const {
    for (Transform* t = _transform; t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <typename T> T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

} // namespace Engine
