/*
 * Implements object identity, component lifecycle, the transform hierarchy and activation of game
 * objects. A game object owns its components, the first being its transform, and transforms link
 * to each other to form the tree. Enabling, attaching, reparenting and activating all lead to the
 * same hooks: Awake once, then OnEnable and OnDisable in alternation, with the scene told before
 * each of the latter two. Hooks are arbitrary code that may change or destroy the objects being
 * processed, so state is updated before a hook runs and checked again after it. World-space values
 * are computed by walking the parent chain.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Snapshot.h"

namespace Engine {
namespace {
std::atomic<uint64_t> gNextInstanceId{1};
// One counter serves all transforms, so stamps from different objects can be compared and a later
// change has the larger one.
std::atomic<uint64_t> gTransformVersion{1};
// The innermost id range open on this thread; other threads keep drawing from the shared counter.
thread_local InstanceIdRange* tIdRange = nullptr;

// Keeps an exception from a hook inside that hook, so the remaining components still get theirs.
// The caller's flags are already set by then, so a component whose OnEnable threw still counts as
// enabled.
template <typename F> void SafeCall(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e, std::string(c->Name()) + "." + what);
    } catch (...) {
        Debug::LogExceptionText(std::string(c->Name()) + "." + what + " threw a non-standard exception");
    }
}
} // namespace

uint32_t TypeIds::Next() {
    static std::atomic<uint32_t> next{1};
    return next++;
}

Object::~Object() {
    // Whoever holds the token can learn of the destruction without touching the freed object;
    // PropagateActive depends on this after running hooks.
    if (_token) _token->alive = false;
}
uint64_t Object::NextInstanceId() {
    if (InstanceIdRange* range = tIdRange) {
        const uint64_t used = range->_used++;
        // A range with first 100 and count 3 yields 100, 101 and 102; further requests fall
        // through to the shared counter.
        if (used < range->_count) return range->_first + used;
    }
    return gNextInstanceId++;
}
uint64_t Object::ReserveInstanceIds(uint64_t count) {
    // Returns the first id of the block. The atomic add means that two threads reserving at once
    // get blocks that do not overlap.
    return gNextInstanceId.fetch_add(count);
}
uint64_t Object::PeekNextInstanceId() {
    return gNextInstanceId.load();
}

InstanceIdRange::InstanceIdRange(uint64_t first, uint64_t count)
    : _first(first), _count(count), _outer(tIdRange) {
    // Ranges nest like a stack: each remembers the one it covers and restores it when destroyed,
    // so they must end in reverse order on the thread that opened them.
    tIdRange = this;
}
InstanceIdRange::~InstanceIdRange() {
    tIdRange = _outer;
}

// ---- Component ----------------------------------------------------------------------------------

Transform* Component::GetTransform() const {
    return _gameObject ? _gameObject->GetTransform() : nullptr;
}
const std::string& Component::Name() const {
    static const std::string empty;
    return _gameObject ? _gameObject->Name() : empty;
}
bool Component::IsActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // On an inactive object just the flag is stored; PropagateActive reads it when the object
    // becomes active.
    if (!_gameObject || !_gameObject->ActiveInHierarchy() || _pendingDestroy) return;
    Scene& scene = _gameObject->GetScene();
    if (enabled) {
        if (!_onEnableCalled) {
            // Set before the hook, so an OnEnable that disables its own component finds a matching
            // state and gets its OnDisable.
            _onEnableCalled = true;
            scene.Register(this);
            SafeCall(this, "OnEnable", [&] { OnEnable(); });
        }
    } else if (_onEnableCalled) {
        _onEnableCalled = false;
        scene.Unregister(this);
        SafeCall(this, "OnDisable", [&] { OnDisable(); });
    }
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    if (!_gameObject || !_gameObject->ActiveInHierarchy() || _pendingDestroy || !IsAlive()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + Name() +
                        "' is inactive!");
        return {};
    }
    Runtime* runtime = Runtime::Current();
    // Without a current runtime the routine is discarded and the caller gets an empty handle, with
    // no log line.
    if (!runtime) return {};
    return runtime->Coroutines().Start(this, std::move(routine));
}
void Component::StopCoroutine(const CoroutineHandle& handle) {
    // A component can stop only its own coroutines; a handle that is empty or belongs to another
    // owner is ignored.
    if (auto state = handle.State(); state && state->owner == this)
        if (Runtime* r = Runtime::Current()) r->Coroutines().Stop(state.get());
}
void Component::StopAllCoroutines() {
    if (Runtime* r = Runtime::Current()) r->Coroutines().StopAll(this);
}

// ---- Transform ----------------------------------------------------------------------------------

namespace {
// Scales, then turns about z, then moves. With scale 2, a 90 degree turn and position (10,0), the
// point (1,0) becomes (2,0), then (0,2), then (10,2). The x and y angles have no effect.
Vector3 ApplyLocal(const Transform& t, Vector3 p) {
    Vector3 s = t.LocalScale();
    float rad = t.LocalEulerAngles().z * Mathf::Deg2Rad;
    float c = std::cos(rad), sn = std::sin(rad);
    float x = p.x * s.x, y = p.y * s.y;
    Vector3 lp = t.LocalPosition();
    return {lp.x + c * x - sn * y, lp.y + sn * x + c * y, lp.z + p.z * s.z};
}
// Undoes ApplyLocal in the opposite order: (10,2) from that example becomes (0,2), then (2,0),
// then (1,0).
Vector3 InverseLocal(const Transform& t, Vector3 p) {
    Vector3 s = t.LocalScale();
    Vector3 lp = t.LocalPosition();
    float rad = -t.LocalEulerAngles().z * Mathf::Deg2Rad;
    float c = std::cos(rad), sn = std::sin(rad);
    float x = p.x - lp.x, y = p.y - lp.y;
    float rx = c * x - sn * y, ry = sn * x + c * y;
    // A zero scale has flattened that axis and its coordinate cannot be recovered, so 0 is
    // returned instead of dividing by zero.
    return {s.x != 0 ? rx / s.x : 0.f, s.y != 0 ? ry / s.y : 0.f, s.z != 0 ? (p.z - lp.z) / s.z : 0.f};
}
} // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->_parent)
        p = ApplyLocal(*t, p);
    return p;
}
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undo ancestors from the root down (recursing rather than collecting the chain on the heap).
    return InverseLocal(*this, _parent ? _parent->InverseTransformPoint(world) : world);
}
Vector3 Transform::TransformVector(Vector3 local) const {
    // Subtracting the mapped origin cancels all translation and leaves rotation and scale.
    return TransformPoint(local) - TransformPoint({});
}
Vector3 Transform::InverseTransformVector(Vector3 world) const {
    return InverseTransformPoint(world) - InverseTransformPoint({});
}
Vector3 Transform::TransformDirection(Vector3 local) const {
    // Applies rotation alone, so unlike TransformVector it keeps the length.
    float rad = RotationZ() * Mathf::Deg2Rad;
    float c = std::cos(rad), s = std::sin(rad);
    return {c * local.x - s * local.y, s * local.x + c * local.y, local.z};
}

Vector3 Transform::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}
void Transform::SetPosition(Vector3 p) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    Touch();
}
Vector3 Transform::EulerAngles() const {
    Vector3 e = _localEuler;
    // Plain addition fits the point maths here, which turns about z only. The sum is not wrapped:
    // 20 under a parent at 350 reads 370.
    for (const Transform* t = _parent; t; t = t->_parent)
        e += t->_localEuler;
    return e;
}
void Transform::SetEulerAngles(Vector3 e) {
    Vector3 parentE = _parent ? _parent->EulerAngles() : Vector3{};
    _localEuler = e - parentE;
    Touch();
}
// Ignores rotation between levels, so below a turned parent with uneven scale the result is only
// approximate.
Vector3 Transform::LossyScale() const {
    Vector3 s = _localScale;
    for (const Transform* t = _parent; t; t = t->_parent)
        s = Vector3::Scale(s, t->_localScale);
    return s;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) return;
    // A cycle would make every walk up the parent chain endless.
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("Transform.SetParent: cannot parent '" + Name() + "' under its own descendant");
        return;
    }
    // World values depend on the current parent, so they must be read before the links change.
    Vector3 worldPos = Position();
    Vector3 worldEuler = EulerAngles();
    Vector3 worldScale = LossyScale();
    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (GameObject* owner = GetGameObject()) owner->GetScene().HierarchyChanged();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetEulerAngles(worldEuler);
        // Dividing by the new parent's scale keeps the world scale: 4 under a parent of 2 becomes
        // 2 locally. An axis the parent scales to zero gets 0.
        Vector3 ps = _parent ? _parent->LossyScale() : Vector3::One();
        _localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    // The scale was written directly, and without worldPositionStays no setter ran, so the new
    // version has to be stamped here.
    Touch();
    GameObject* go = GetGameObject();
    // The new parent may differ in activity from the old one, so this can run enable or disable
    // hooks before SetParent returns. A root is treated as having an active parent.
    if (go && !go->IsPendingDestroy())
        go->PropagateActive(_parent ? _parent->GetGameObject()->ActiveInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}
// Follows child names level by level, so "Panel/Title" looks for Title among the children of
// Panel. The first child with a matching name wins without trying its namesakes, inactive children
// count, and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->_children)
            if (c->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        // Without this exit, slash + 1 would wrap to 0 and the same name would be searched for
        // again one level down.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}
int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}
void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    // Removed first, so the index refers to the list without this child: in A, B, C, moving A to 2
    // gives B, C, A.
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    Touch();
}
void Transform::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}
// A transform counts as a child of itself, and ancestors at any depth match.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other) return true;
    return false;
}
Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return t;
}
void Transform::Touch() {
    _version = gTransformVersion++;
}
// The newest stamp on the way to the root, so moving an ancestor changes the version of all its
// descendants without visiting them.
uint64_t Transform::Version() const {
    uint64_t v = 0;
    for (const Transform* t = this; t; t = t->_parent)
        v = std::max(v, t->_version);
    return v;
}

// ---- GameObject ---------------------------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    _transform->_gameObject = this;
    _transform->_typeId = TypeIdOf<Transform>();
    // The transform does not go through AttachComponent; marking it awoken keeps a later
    // activation from calling its Awake.
    _transform->_awoken = true;
    _components.push_back(std::move(t));
}
GameObject::~GameObject() = default;

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    _components.push_back(std::move(component));
    // On an inactive object Awake is put off until PropagateActive first activates it.
    if (!_activeInHierarchy || _pendingDestroy) return;
    c->_awoken = true;
    SafeCall(c, "Awake", [&] { c->Awake(); });
    // Awake may have disabled the component, deactivated or destroyed the object, or already
    // triggered OnEnable through SetEnabled, so each condition is tested afresh.
    if (c->_enabled && !c->_onEnableCalled && _activeInHierarchy && !c->_pendingDestroy && c->IsAlive()) {
        c->_onEnableCalled = true;
        _scene->Register(c);
        SafeCall(c, "OnEnable", [&] { c->OnEnable(); });
    }
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    Transform* parent = _transform->Parent();
    PropagateActive(parent ? parent->GetGameObject()->ActiveInHierarchy() : true);
}

void GameObject::PropagateActive(bool parentActive) {
    bool now = parentActive && _activeSelf;
    // Descendants depend on this result alone, so when it is unchanged the whole subtree can be
    // left as it is.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Taken before any hook runs, because a hook may destroy this object; once the token is dead,
    // no member may be touched.
    auto token = Token();
    if (now) {
        // Indexed, with the size read again on each pass, because hooks may add components. If a
        // hook flips the active state, the nested call has dealt with the components and this loop
        // stops.
        for (size_t i = 0; i < _components.size() && _activeInHierarchy; ++i) {
            Component* c = _components[i].get();
            if (c->_pendingDestroy) continue;
            if (!c->_awoken) {
                c->_awoken = true;
                SafeCall(c, "Awake", [&] { c->Awake(); });
                if (!token->alive) return;
            }
            if (c->_enabled && !c->_onEnableCalled && _activeInHierarchy) {
                c->_onEnableCalled = true;
                _scene->Register(c);
                SafeCall(c, "OnEnable", [&] { c->OnEnable(); });
                if (!token->alive) return;
            }
        }
    } else {
        Runtime* runtime = Runtime::Current();
        for (size_t i = 0; i < _components.size() && !_activeInHierarchy; ++i) {
            Component* c = _components[i].get();
            // Done for disabled components as well, and before OnDisable runs.
            if (runtime) runtime->Coroutines().StopAll(c);
            if (c->_onEnableCalled) {
                c->_onEnableCalled = false;
                _scene->Unregister(c);
                SafeCall(c, "OnDisable", [&] { c->OnDisable(); });
                if (!token->alive) return;
            }
        }
    }
    // A child's OnEnable may change the list, so it is walked as it was.
    for (Transform* child : Snapshot(_transform->Children()))
        if (child->IsAlive()) child->GetGameObject()->PropagateActive(_activeInHierarchy);
}

} // namespace Engine
