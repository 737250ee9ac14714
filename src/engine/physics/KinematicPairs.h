#pragma once
// Box2D makes no contact between two bodies of which neither is dynamic, yet a kinematic claw has to
// notice kinematic toys drifting into it. This tracker keeps its own broad-phase of the shapes on
// kinematic and static bodies and follows their overlapping pairs the way Box2D follows contacts:
// candidate pairs come from moved proxies only, a pair lives while the fat boxes overlap, and the
// exact shape test runs only for those live pairs. Pairs that involve a dynamic body stay Box2D's.
#include <box2d/b2_broad_phase.h>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class b2Fixture;

namespace Engine {

class KinematicPairs {
public:
    KinematicPairs() = default;
    KinematicPairs(const KinematicPairs&) = delete;
    KinematicPairs& operator=(const KinematicPairs&) = delete;

    // Proxy ids for fixtures on kinematic or static bodies; e_nullProxy when not tracked.
    int Add(b2Fixture* fixture);
    void Remove(int proxy);
    void Move(int proxy, b2Fixture* fixture, b2Vec2 displacement);

    // Finds new pairs among moved proxies, drops pairs whose fat boxes parted and refreshes the exact
    // overlap of the rest.
    void Update();

    template <typename F> void ForEachTouching(F&& f) const {
        for (const Pair& p : _pairs)
            if (p.touching) f(p.a, p.b);
    }
    size_t PairCount() const { return _pairs.size(); }
    int ProxyCount() const { return _broadPhase.GetProxyCount(); }

    // The broad-phase's callback for a candidate pair.
    void AddPair(void* userDataA, void* userDataB);

private:
    struct Pair {
        b2Fixture* a;
        b2Fixture* b;
        int proxyA;
        int proxyB;
        bool touching;
    };
    static uint64_t Key(int a, int b);

    b2BroadPhase _broadPhase;
    struct Slot {
        b2Fixture* fixture;
        int id;
    };
    std::vector<std::unique_ptr<Slot>> _slots; // indexed by proxy id; a proxy's user data is its slot
    std::vector<Pair> _pairs;
    std::unordered_set<uint64_t> _pairKeys;
};

} // namespace Engine
