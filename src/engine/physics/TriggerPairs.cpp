#include "engine/physics/TriggerPairs.h"

#include <algorithm>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/physics/BodyLink.h"
#include "engine/physics/Collider2D.h"

namespace Engine {

uint64_t TriggerPairs::Key(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

int TriggerPairs::Add(Collider2D* collider, const b2AABB& box) {
    auto slot = std::make_unique<Slot>(Slot{collider, b2BroadPhase::e_nullProxy, box});
    int id = _broadPhase.CreateProxy(box, slot.get());
    slot->id = id;
    if (static_cast<size_t>(id) >= _slots.size()) _slots.resize(static_cast<size_t>(id) + 1);
    _slots[static_cast<size_t>(id)] = std::move(slot);
    return id;
}

void TriggerPairs::Remove(int proxy) {
    if (proxy < 0 || static_cast<size_t>(proxy) >= _slots.size() || !_slots[static_cast<size_t>(proxy)])
        return;
    std::erase_if(_pairs, [&](const Pair& p) {
        if (p.a->id != proxy && p.b->id != proxy) return false;
        _pairKeys.erase(Key(p.a->id, p.b->id));
        return true;
    });
    _broadPhase.DestroyProxy(proxy);
    _slots[static_cast<size_t>(proxy)].reset();
}

void TriggerPairs::Move(int proxy, const b2AABB& box, b2Vec2 displacement) {
    _slots[static_cast<size_t>(proxy)]->box = box;
    _broadPhase.MoveProxy(proxy, box, displacement);
}

void TriggerPairs::AddPair(void* userDataA, void* userDataB) {
    auto* a = static_cast<Slot*>(userDataA);
    auto* b = static_cast<Slot*>(userDataB);
    const Collider2D* ca = a->collider;
    const Collider2D* cb = b->collider;
    // Solid pairs are Box2D's; two static bodies never meet; a body does not meet itself.
    if (!ca->_isTrigger && !cb->_isTrigger) return;
    if (ca->_link == cb->_link) return;
    if (ca->_link->type == b2_staticBody && cb->_link->type == b2_staticBody) return;
    if (!_pairKeys.insert(Key(a->id, b->id)).second) return;
    _pairs.push_back({a, b, false});
}

void TriggerPairs::Update() {
    _broadPhase.UpdatePairs(this);
    for (size_t i = 0; i < _pairs.size();) {
        Pair& p = _pairs[i];
        if (!_broadPhase.TestOverlap(p.a->id, p.b->id)) {
            _pairKeys.erase(Key(p.a->id, p.b->id));
            p = _pairs.back();
            _pairs.pop_back();
            continue;
        }
        const Collider2D* ca = p.a->collider;
        const Collider2D* cb = p.b->collider;
        p.touching =
            b2TestOverlap(p.a->box, p.b->box) &&
            b2TestOverlap(ca->_shape.get(), 0, cb->_shape.get(), 0, ca->_link->Pose(), cb->_link->Pose());
        ++i;
    }
}

} // namespace Engine
