/*
 * Checks that components and systems are found by any type they derive from, and that remembered
 * answers never go stale. Small test types mix component bases with plain interfaces, so a found
 * pointer often differs from the address of the component itself. The tests then change the world
 * between lookups by destroying, moving and adding objects, and ask again. Destroy hides its
 * target from lookups at once, while the removal itself waits for the next frame; DestroyImmediate
 * needs no frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace Engine;

namespace {

// An interface that is no component: in a component that derives from something before it, it sits
// at an offset from the Component part, which a lookup must apply.
struct Clickable {
    virtual ~Clickable() = default;
    virtual int Clicks() const = 0;
};
// Stands before Component in Knob. With its 40 bytes it moves the Component part away from the
// start of the object in the usual layouts, so treating both addresses as one would fail.
struct Payload {
    virtual ~Payload() = default;
    char bytes[40] = {};
};

struct Shape : Component {};
struct Box final : Shape {};
struct Circle : Shape {};
// The interface comes second, so its part lies behind the Circle part.
struct RedCircle final : Circle, Clickable {
    int Clicks() const override { return 3; }
};
// Neither Component nor Clickable is the first base here, which makes it the hardest case for a
// lookup that works with offsets.
struct Knob final : Payload, Component, Clickable {
    int Clicks() const override { return 7; }
};
struct Plain final : Component {};

class ComponentLookupTest : public ::testing::Test {
protected:
    Scene& scene() { return runtime.GetScene(); }
    Runtime runtime;
};

TEST_F(ComponentLookupTest, FindsByConcreteTypeBaseAndInterfaceEveryTime) {
    GameObject* a = scene().CreateGameObject("a");
    GameObject* b = scene().CreateGameObject("b");
    auto* plain = a->AddComponent<Plain>();
    auto* red = a->AddComponent<RedCircle>();
    auto* knob = b->AddComponent<Knob>();
    auto* box = b->AddComponent<Box>();

    // Twice: the first answer is learnt, the second comes from what was learnt.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a->GetComponent<Plain>(), plain);
        // Plain was added first but is no Shape, so the search has to pass over it.
        EXPECT_EQ(a->GetComponent<Shape>(), red);
        EXPECT_EQ(a->GetComponent<Circle>(), red);
        EXPECT_EQ(a->GetComponent<Box>(), nullptr);
        // The cast applies the offset known to the compiler, and the lookup must reach the same
        // address. The call to Clicks() then goes through that pointer and would misbehave if it
        // were off.
        EXPECT_EQ(a->GetComponent<Clickable>(), static_cast<Clickable*>(red));
        EXPECT_EQ(a->GetComponent<Clickable>()->Clicks(), 3);

        EXPECT_EQ(b->GetComponent<Clickable>(), static_cast<Clickable*>(knob));
        EXPECT_EQ(b->GetComponent<Clickable>()->Clicks(), 7);
        EXPECT_EQ(b->GetComponent<Knob>(), knob);
        EXPECT_EQ(b->GetComponent<Shape>(), box);
        EXPECT_EQ(b->GetComponent<Circle>(), nullptr);
        EXPECT_EQ(b->GetComponent<Plain>(), nullptr);

        EXPECT_EQ(a->GetComponent<Transform>(), a->GetTransform());
        EXPECT_EQ(ComponentAs<Transform>(red), nullptr);
        // Payload is no component, yet it can be reached from one. A type the object lacks gives
        // null, and so does a null input.
        EXPECT_EQ(ComponentAs<Payload>(knob), static_cast<Payload*>(knob));
        EXPECT_EQ(ComponentAs<Payload>(box), nullptr);
        EXPECT_EQ(ComponentAs<Shape>(nullptr), nullptr);
    }

    // Three, because the Transform that comes with the object counts beside Plain and RedCircle.
    EXPECT_EQ(a->GetComponents<Component>().size(), 3u);
    EXPECT_EQ(b->GetComponents<Shape>(), std::vector<Shape*>{box});
}

TEST_F(ComponentLookupTest, ChildrenParentsAndDestroyedComponents) {
    GameObject* root = scene().CreateGameObject("root");
    GameObject* child = scene().CreateGameObject("child", root->GetTransform());
    GameObject* grandChild = scene().CreateGameObject("grandChild", child->GetTransform());
    auto* top = root->AddComponent<Circle>();
    auto* low = grandChild->AddComponent<RedCircle>();
    child->AddComponent<Box>();

    // The search upwards starts at the object itself, so its own RedCircle wins over the Circle on
    // the root. The child has no Circle of its own and gets the root's.
    EXPECT_EQ(grandChild->GetComponentInParent<Circle>(), low);
    EXPECT_EQ(child->GetComponentInParent<Circle>(), top);
    EXPECT_EQ(root->GetComponentInChildren<Clickable>(), static_cast<Clickable*>(low));
    // The object asked is included: the Circle on the root, the Box and the RedCircle make three.
    EXPECT_EQ(root->GetComponentsInChildren<Shape>().size(), 3u);

    scene().Destroy(low);
    // No frame has run since Destroy, yet the component must already be out of sight, also for the
    // search upwards, which now goes on to the root.
    EXPECT_EQ(root->GetComponentInChildren<Clickable>(), nullptr);
    EXPECT_EQ(grandChild->GetComponentInParent<Circle>(), top);
    // The transform is never a component to destroy.
    scene().Destroy(child->GetTransform());
    // Pending removals are carried out in this frame; the child's transform must come through it.
    runtime.Frame(1.f / 60);
    EXPECT_EQ(child->GetComponent<Transform>(), child->GetTransform());
}

struct CounterSystem : EngineSystem {};
struct SpecialCounterSystem final : CounterSystem {};

TEST_F(ComponentLookupTest, SystemsAreFoundByTypeAfterLaterAdditions) {
    EXPECT_EQ(runtime.GetSystem<CounterSystem>(), nullptr);
    auto special = std::make_shared<SpecialCounterSystem>();
    runtime.AddSystem(special);
    // A miss is not remembered: the system added since is found.
    EXPECT_EQ(runtime.GetSystem<CounterSystem>(), special.get());
    EXPECT_EQ(runtime.GetSystem<SpecialCounterSystem>(), special.get());
    // The derived system already answers for its base, so it is returned and no second one is
    // added.
    EXPECT_EQ(&runtime.GetOrAddSystem<CounterSystem>(), special.get());

    // Systems belong to one runtime. What was learnt about the type in the first must not leak
    // into the second, which has to make its own.
    Runtime other;
    EXPECT_EQ(other.GetSystem<CounterSystem>(), nullptr);
    EXPECT_NE(&other.GetOrAddSystem<CounterSystem>(), special.get());
}

} // namespace

namespace {

// Keeps the order in which the scene lists its roots, so the tests check order as well as content.
std::vector<std::string> RootNames(const Scene& scene) {
    std::vector<std::string> names;
    for (GameObject* root : scene.RootObjects())
        names.push_back(root->Name());
    return names;
}

// The scene keeps its roots between asks: every change of the hierarchy must show in the next one.
TEST_F(ComponentLookupTest, RootsAndPathsFollowEveryChangeOfTheHierarchy) {
    using Names = std::vector<std::string>;
    GameObject* a = scene().CreateGameObject("A");
    GameObject* b = scene().CreateGameObject("B");
    EXPECT_EQ(RootNames(scene()), (Names{"A", "B"}));
    b->GetTransform()->SetParent(a->GetTransform());
    EXPECT_EQ(RootNames(scene()), (Names{"A"}));
    EXPECT_EQ(scene().Find("A/B"), b);
    // A bare name matches roots alone; below a parent the full path is needed.
    EXPECT_EQ(scene().Find("B"), nullptr);
    GameObject* c = scene().CreateGameObject("C");
    EXPECT_EQ(scene().Find("C"), c);
    b->GetTransform()->SetParent(nullptr);
    // B comes back between A and C, not at the end, although C was a root before B returned.
    EXPECT_EQ(RootNames(scene()), (Names{"A", "B", "C"}));
    scene().DestroyImmediate(a);
    EXPECT_EQ(RootNames(scene()), (Names{"B", "C"}));
    scene().Destroy(c);
    EXPECT_EQ(scene().Find("C"), nullptr); // on its way out already
    runtime.Frame(1.f / 60);
    EXPECT_EQ(RootNames(scene()), (Names{"B"}));
    // A new child must be found by its path at once and leave the list of roots as it was.
    scene().CreateGameObject("D", b->GetTransform());
    EXPECT_NE(scene().Find("B/D"), nullptr);
    EXPECT_EQ(RootNames(scene()), (Names{"B"}));
}

} // namespace
