/*
 * Keeps a broad-phase proxy and a slot for each added fixture, and a list of pairs whose fat boxes
 * overlap. Update has the broad-phase report candidates to AddPair, then prunes and retests the
 * list. The key set mirrors that list, so both must change together.
 */
#include "engine/physics/KinematicPairs.h"

#include <algorithm>
#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>

namespace Engine {
namespace {
b2AABB ShapeBox(const b2Fixture* fixture) {
    b2AABB box;
    fixture->GetShape()->ComputeAABB(&box, fixture->GetBody()->GetTransform(), 0);
    return box;
}
} // namespace

// Puts the smaller id in the high half, so (7, 3) and (3, 7) both give 3 << 32 | 7 and a pair has
// one key in either order.
uint64_t KinematicPairs::Key(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

int KinematicPairs::Add(b2Fixture* fixture) {
    // The id is known only once the proxy exists, so it is filled in afterwards. The broad-phase
    // keeps the slot's raw address, which stays put when the vector grows because the slot is on
    // the heap.
    auto slot = std::make_unique<Slot>(Slot{fixture, b2BroadPhase::e_nullProxy});
    int id = _broadPhase.CreateProxy(ShapeBox(fixture), slot.get());
    slot->id = id;
    if (static_cast<size_t>(id) >= _slots.size()) _slots.resize(static_cast<size_t>(id) + 1);
    _slots[static_cast<size_t>(id)] = std::move(slot);
    return id;
}

void KinematicPairs::Remove(int proxy) {
    if (proxy < 0 || static_cast<size_t>(proxy) >= _slots.size() || !_slots[static_cast<size_t>(proxy)]) return;
    // Pairs go first: they hold the fixture pointer and the proxy id, which Box2D may hand out
    // again.
    std::erase_if(_pairs, [&](const Pair& p) {
        if (p.proxyA != proxy && p.proxyB != proxy) return false;
        _pairKeys.erase(Key(p.proxyA, p.proxyB));
        return true;
    });
    _broadPhase.DestroyProxy(proxy);
    _slots[static_cast<size_t>(proxy)].reset();
}

void KinematicPairs::Move(int proxy, b2Fixture* fixture, b2Vec2 displacement) {
    _broadPhase.MoveProxy(proxy, ShapeBox(fixture), displacement);
}

void KinematicPairs::AddPair(void* userDataA, void* userDataB) {
    auto* a = static_cast<Slot*>(userDataA);
    auto* b = static_cast<Slot*>(userDataB);
    b2Body* bodyA = a->fixture->GetBody();
    b2Body* bodyB = b->fixture->GetBody();
    if (bodyA == bodyB) return;
    // Two static bodies never meet: neither of them moves in the simulation.
    if (bodyA->GetType() == b2_staticBody && bodyB->GetType() == b2_staticBody) return;
    // A proxy that moves again can report a pair already listed; the failed insert keeps it
    // single.
    if (!_pairKeys.insert(Key(a->id, b->id)).second) return;
    _pairs.push_back({a->fixture, b->fixture, a->id, b->id, false});
}

void KinematicPairs::Update() {
    _broadPhase.UpdatePairs(this);
    for (size_t i = 0; i < _pairs.size();) {
        Pair& p = _pairs[i];
        if (!_broadPhase.TestOverlap(p.proxyA, p.proxyB)) {
            _pairKeys.erase(Key(p.proxyA, p.proxyB));
            // The last pair fills the gap, so the index stays put to test it next; list order is
            // not kept.
            p = _pairs.back();
            _pairs.pop_back();
            continue;
        }
        p.touching = b2TestOverlap(p.a->GetShape(), 0, p.b->GetShape(), 0, p.a->GetBody()->GetTransform(),
                                   p.b->GetBody()->GetTransform());
        ++i;
    }
}

} // namespace Engine
