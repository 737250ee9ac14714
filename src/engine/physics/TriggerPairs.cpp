/*
 * Add enters a collider's proxy and tight box, Move updates both, and Update turns them into a
 * list of pairs. Update lets the broad-phase call AddPair for candidates, then decides for each
 * followed pair whether it touches, is merely near or has parted. _pairKeys mirrors _pairs so that
 * a candidate reported again is not followed twice; code that drops a pair must erase its key too.
 */
#include "engine/physics/TriggerPairs.h"

#include <algorithm>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/physics/BodyLink.h"
#include "engine/physics/Collider2D.h"

namespace Engine {

// The smaller id goes into the high half, so both orders give one key: (7, 3) and (3, 7) become 3
// << 32 | 7.
uint64_t TriggerPairs::Key(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

int TriggerPairs::Add(Collider2D* collider, const b2AABB& box) {
    int id = _broadPhase.CreateProxy(box, collider);
    if (static_cast<size_t>(id) >= _boxes.size()) _boxes.resize(static_cast<size_t>(id) + 1);
    _boxes[static_cast<size_t>(id)] = box;
    return id;
}

void TriggerPairs::Remove(int proxy) {
    if (proxy < 0) return;
    // Pairs go before the proxy does: Box2D reuses freed proxy ids, and a leftover pair would then
    // refer to another collider's box.
    std::erase_if(_pairs, [&](const Pair& p) {
        if (p.proxyA != proxy && p.proxyB != proxy) return false;
        _pairKeys.Erase(Key(p.proxyA, p.proxyB));
        return true;
    });
    _broadPhase.DestroyProxy(proxy);
}

void TriggerPairs::Move(int proxy, const b2AABB& box, b2Vec2 displacement) {
    _boxes[static_cast<size_t>(proxy)] = box;
    _broadPhase.MoveProxy(proxy, box, displacement);
}

void TriggerPairs::AddPair(void* userDataA, void* userDataB) {
    auto* a = static_cast<Collider2D*>(userDataA);
    auto* b = static_cast<Collider2D*>(userDataB);
    // Solid pairs are Box2D's; two static bodies never meet; a body does not meet itself.
    if (!a->_isTrigger && !b->_isTrigger) return;
    if (a->_link == b->_link) return;
    if (a->_link->type == b2_staticBody && b->_link->type == b2_staticBody) return;
    if (!_pairKeys.Insert(Key(a->_proxy, b->_proxy))) return;
    _pairs.push_back({a->_proxy, b->_proxy, a, b, false});
}

void TriggerPairs::Update() {
    _broadPhase.UpdatePairs(this);
    for (size_t i = 0; i < _pairs.size();) {
        Pair& p = _pairs[i];
        const b2AABB& boxA = _boxes[static_cast<size_t>(p.proxyA)];
        const b2AABB& boxB = _boxes[static_cast<size_t>(p.proxyB)];
        if (b2TestOverlap(boxA, boxB)) {
            p.touching = b2TestOverlap(p.a->_shape.get(), 0, p.b->_shape.get(), 0, p.a->_link->Pose(),
                                       p.b->_link->Pose());
        } else if (_broadPhase.TestOverlap(p.proxyA, p.proxyB)) {
            p.touching = false;
        } else {
            // The key is erased before p is overwritten with the last pair; i stays put so that
            // the moved pair is tested too.
            _pairKeys.Erase(Key(p.proxyA, p.proxyB));
            p = _pairs.back();
            _pairs.pop_back();
            continue;
        }
        ++i;
    }
}

} // namespace Engine
