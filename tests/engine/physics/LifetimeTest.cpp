#include <memory>

#include "PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class LifetimeTest : public PhysicsFixture {};

TEST_F(LifetimeTest, HandlersMayDestroyEitherObjectWhileEntriesAreDelivered) {
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true, {3, 1}});
    GameObject* a = Make("A", {-0.8f, 0}, {RigidbodyType2D::Kinematic, true});
    GameObject* b = Make("B", {0.8f, 0}, {RigidbodyType2D::Dynamic, true, {1, 1}, 0});
    Weak<GameObject> weakA(a), weakB(b);
    // The first toy to enter takes the other one and then itself out at once, the claw at frame end.
    // Everything the handler needs is copied out first: destroying itself frees the handler too.
    auto takeOut = [&](GameObject* self, Weak<GameObject>& other) {
        return [&scene = scene, self, &other, claw](Collider2D*) {
            Scene& s = scene;
            Weak<GameObject> o = other;
            s.Destroy(claw);
            if (o) s.DestroyImmediate(o.Get());
            s.DestroyImmediate(self);
        };
    };
    Log(a)->onEnter = takeOut(a, weakB);
    Log(b)->onEnter = takeOut(b, weakA);
    Frames(3);
    EXPECT_FALSE(weakA);
    EXPECT_FALSE(weakB);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_EQ(Physics().BodyCount(), 0u);
    EXPECT_EQ(Physics().SimulatedBodyCount(), 0);
    Frames(3);
}

TEST_F(LifetimeTest, DestroyingTheBodyAToyHangsFromLetsItFall) {
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true});
    GameObject* toy = Make("Toy", {0, -1}, {RigidbodyType2D::Dynamic, false});
    auto* hinge = toy->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({0, 1});
    hinge->SetConnectedBody(Body(claw));
    Frames(10);
    ASSERT_TRUE(hinge->IsActing());
    float hanging = Pos(toy).y;
    scene.Destroy(claw);
    Frames(20);
    EXPECT_FALSE(hinge->IsActing());
    EXPECT_EQ(hinge->ConnectedBody(), nullptr);
    EXPECT_LT(Pos(toy).y, hanging - 0.5f);
}

TEST_F(LifetimeTest, ColliderOutlivingItsRigidbodyBecomesAStaticBody) {
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true});
    GameObject* toy = Make("Toy", {3, 0}, {RigidbodyType2D::Kinematic, false});
    scene.DestroyImmediate(Body(toy));
    EXPECT_EQ(Box(toy)->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(Box(toy)->IsInSimulation());
    claw->GetTransform()->SetPosition({2.5f, 0, 0});
    Frames(2);
    EXPECT_EQ(Log(toy)->Count(), 1u);
    // And a rigid body added later takes the collider over.
    auto* rb = toy->AddComponent<Rigidbody2D>();
    EXPECT_EQ(Box(toy)->AttachedRigidbody(), rb);
    EXPECT_TRUE(Box(toy)->IsInSimulation());
    Frames(20);
    EXPECT_LT(Pos(toy).y, -0.5f); // dynamic by default: it falls
}

// Teardown destroys objects in creation order without callbacks; every order of bodies, colliders
// and joints across objects has to come apart cleanly.
TEST(PhysicsTeardown, RuntimeGoesWithBodiesJointsAndContactsInPlace) {
    for (int order = 0; order < 2; ++order) {
        auto runtime = std::make_unique<Runtime>();
        Scene& scene = runtime->GetScene();
        GameObject* first = scene.CreateGameObject("First");
        GameObject* second = scene.CreateGameObject("Second");
        GameObject* holder = order == 0 ? first : second;
        GameObject* hung = order == 0 ? second : first;
        // Collider before rigid body on one, after it on the other.
        holder->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
        holder->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        hung->AddComponent<Rigidbody2D>();
        hung->AddComponent<BoxCollider2D>();
        auto* hinge = hung->AddComponent<HingeJoint2D>();
        hinge->SetConnectedBody(holder->GetComponent<Rigidbody2D>());
        hung->GetTransform()->SetPosition({0.4f, -0.3f, 0});
        GameObject* lone = scene.CreateGameObject("Lone");
        lone->AddComponent<BoxCollider2D>()->SetSize({5, 5});
        for (int i = 0; i < 5; ++i)
            runtime->Frame(0.02f);
        EXPECT_EQ(runtime->GetSystem<PhysicsSystem>()->JointCount(), 1);
        runtime.reset();
    }
}

} // namespace
} // namespace Engine::Testing
