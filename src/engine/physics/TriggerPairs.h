#pragma once
// The broad-phase that finds trigger overlaps. Every collider in the world has a proxy here, and
// pairs of which at least one is a trigger are followed the way Box2D follows contacts: candidates
// come only from proxies that left their fat boxes, a pair lives while the fat boxes overlap, and the
// exact shape test runs only for live pairs whose tight boxes meet. Internal to physics/.
#include <box2d/b2_broad_phase.h>
#include <cstdint>
#include <vector>

#include "engine/core/KeySet.h"

namespace Engine {

class Collider2D;

class TriggerPairs {
public:
    TriggerPairs() = default;
    TriggerPairs(const TriggerPairs&) = delete;
    TriggerPairs& operator=(const TriggerPairs&) = delete;

    // `box` is the collider's tight box at its body's pose.
    int Add(Collider2D* collider, const b2AABB& box);
    void Remove(int proxy);
    void Move(int proxy, const b2AABB& box, b2Vec2 displacement);

    // Finds new pairs among moved proxies, drops pairs whose fat boxes parted and refreshes the exact
    // overlap of the rest.
    void Update();

    template <typename F> void ForEachTouching(F&& f) const {
        for (const Pair& p : _pairs)
            if (p.touching) f(p.a, p.b);
    }
    size_t PairCount() const { return _pairs.size(); }
    int ProxyCount() const { return _broadPhase.GetProxyCount(); }

    // The broad-phase's callback for a candidate pair; a proxy's user data is its collider.
    void AddPair(void* userDataA, void* userDataB);

private:
    // Kept together so that the per-step pass over the pairs reads one array and the boxes.
    struct Pair {
        int proxyA;
        int proxyB;
        Collider2D* a;
        Collider2D* b;
        bool touching;
    };
    static uint64_t Key(int a, int b);

    b2BroadPhase _broadPhase;
    std::vector<b2AABB> _boxes; // tight boxes by proxy id
    std::vector<Pair> _pairs;
    KeySet _pairKeys;
};

} // namespace Engine
