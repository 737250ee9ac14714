/*
 * Checks the floating money labels and the machine's chasing lights by stepping a runtime and
 * reading the scene objects they change. A label is given its text object first, then Init sets
 * its text, colour and life and finds it a free place; afterwards frames scale it up and down
 * until it is destroyed or, if reusable, hidden. The lights need only their objects assigned, as
 * the chase starts with the first frame.
 */
#include <gtest/gtest.h>

#include "core/FloatingMoney.h"
#include "core/ToyMachineLight.h"
#include "engine/core/Runtime.h"
#include "engine/render/Animator.h"
#include "engine/render/WorldText.h"

using namespace Plushko;

namespace {
struct Effects : ::testing::Test {
    Engine::Runtime runtime;
    void Run(double seconds, float dt = 0.01f) {
        for (double t = 0; t < seconds - 1e-6; t += dt)
            runtime.Frame(dt);
    }
};
} // namespace

TEST_F(Effects, FloatingMoneyLabelsNeverCoverOneAnother) {
    // Position, scale and font size are set before Init, because Init settles where the label
    // goes: the checks below read the moved positions without running a frame.
    auto spawn = [&](Engine::Vector3 at, const char* text) {
        auto* root = runtime.GetScene().CreateGameObject("FloatingMoney");
        root->GetTransform()->SetPosition(at);
        root->GetTransform()->SetLocalScale({2, 2, 2});
        auto* labelObject = runtime.GetScene().CreateGameObject("Label", root->GetTransform());
        auto* label = labelObject->AddComponent<Engine::WorldText>();
        label->SetFontSize(7);
        auto* money = root->AddComponent<FloatingMoney>();
        money->SetMoney(label);
        money->Init(text, 0.5f, Engine::Color::White());
        return root->GetTransform();
    };
    // One label's height in the world: the font size of 7 in world units, doubled by the root's
    // scale of 2.
    const float height = 7 * Engine::WorldText::WorldUnitsPerFontSize * 2;
    auto* first = spawn({0, 6, 40}, "15");
    auto* second = spawn({0.6f, 6.2f, 40}, "10"); // would read "1510"
    // Starts lower than both earlier labels yet must end above the second. Clearing only the first
    // label would put it on top of the second, which has already been moved up.
    auto* third = spawn({0.3f, 5.9f, 40}, "20");
    auto* apart = spawn({-6, 6, 40}, "30");
    EXPECT_FLOAT_EQ(first->Position().y, 6);
    EXPECT_GE(second->Position().y - first->Position().y, height - 1e-4f);
    EXPECT_GE(third->Position().y - second->Position().y, height - 1e-4f);
    EXPECT_FLOAT_EQ(second->Position().x, 0.6f);
    EXPECT_FLOAT_EQ(apart->Position().y, 6);
    Run(0.6); // all gone: a new one takes the free spot
    EXPECT_FLOAT_EQ(spawn({0, 6, 40}, "40")->Position().y, 6);
}

TEST_F(Effects, FloatingMoneyGrowsShrinksAndIsGoneAfterItsAliveTime) {
    auto* root = runtime.GetScene().CreateGameObject("FloatingMoney");
    auto* labelObject = runtime.GetScene().CreateGameObject("Label", root->GetTransform());
    labelObject->GetTransform()->SetLocalScale({0, 0, 0});
    auto* label = labelObject->AddComponent<Engine::WorldText>();
    auto* money = root->AddComponent<FloatingMoney>();
    money->SetMoney(label);
    // The root is destroyed when its time is up, so the raw pointers must not be used after that.
    // The weak handle can still be asked whether the object exists.
    Engine::Weak<Engine::GameObject> handle(root);
    money->Init("12", 2, {1, 0, 0, 1});
    EXPECT_EQ(label->GetText(), "12");
    EXPECT_EQ(label->GetColor(), Engine::Color(1, 0, 0, 1));
    // The label starts at scale 0 and lives 2 s: about full size at 1.0 s, under 0.3 at 1.9 s and
    // gone by 2.05 s.
    Run(1.0);
    EXPECT_NEAR(labelObject->GetTransform()->LocalScale().x, 1.f, 0.05f);
    Run(0.9);
    ASSERT_TRUE(handle);
    EXPECT_LT(labelObject->GetTransform()->LocalScale().x, 0.3f);
    Run(0.15);
    EXPECT_FALSE(handle);
}

TEST_F(Effects, LightsChaseDownTheColumnsOnePairAtATimeThenTheTopLights) {
    auto& scene = runtime.GetScene();
    auto* machine = scene.CreateGameObject("Machine");
    std::vector<Engine::GameObject*> left, right;
    for (int i = 0; i < 4; ++i) {
        // Appended, not literal + string: GCC 12 misreads that in Release (-Wrestrict).
        const std::string n = std::to_string(i);
        left.push_back(scene.CreateGameObject(std::string("L").append(n), machine->GetTransform()));
        right.push_back(scene.CreateGameObject(std::string("R").append(n), machine->GetTransform()));
        left.back()->SetActive(false);
        right.back()->SetActive(false);
    }
    auto* topLights = machine->AddComponent<Engine::Animator>();
    auto* lights = machine->AddComponent<ToyMachineLight>();
    lights->SetLights(left, right);
    lights->SetTopLights(topLights);

    // Returns the indices of the lit pairs, and on each call also checks that left and right
    // lights of a pair agree.
    auto lit = [&] {
        std::vector<int> on;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(left[i]->ActiveSelf(), right[i]->ActiveSelf());
            if (left[i]->ActiveSelf()) on.push_back(i);
        }
        return on;
    };
    runtime.Frame(0.01f); // the chase starts on the first frame
    EXPECT_EQ(lit(), std::vector<int>{3});
    // This offset puts the later checks mid-step, at 0.15, 0.25 and 0.35 s after the first frame,
    // where one frame of rounding cannot change the lit pair. At 0.45 s all four are dark.
    Run(0.05); // checks halfway through each 0.1 s step
    Run(0.1);
    EXPECT_EQ(lit(), std::vector<int>{2});
    Run(0.1);
    EXPECT_EQ(lit(), std::vector<int>{1});
    Run(0.1);
    EXPECT_EQ(lit(), std::vector<int>{0});
    Run(0.1);
    EXPECT_TRUE(lit().empty());
    EXPECT_TRUE(topLights->IsTriggerSet(ToyMachineLight::LightTrigger));
    // The dark pause is bracketed: still dark 1.9 s after the trigger was seen, and back at pair 3
    // within the next 0.1 s.
    Run(1.9);
    EXPECT_TRUE(lit().empty());
    Run(0.1);
    EXPECT_EQ(lit(), std::vector<int>{3});
}

TEST_F(Effects, AReusableFloatingMoneyHidesAfterItsTimeAndIsTakenAgainWithoutBlockingItsSpot) {
    auto* root = runtime.GetScene().CreateGameObject("FloatingMoney");
    root->GetTransform()->SetPosition({0, 6, 40});
    auto* labelObject = runtime.GetScene().CreateGameObject("Label", root->GetTransform());
    labelObject->GetTransform()->SetLocalScale({0, 0, 0});
    auto* label = labelObject->AddComponent<Engine::WorldText>();
    label->SetFontSize(7);
    auto* money = root->AddComponent<FloatingMoney>();
    money->SetMoney(label);
    money->SetReusable(true);
    // Being marked reusable is not enough: the label is still active, so there is nothing to take.
    EXPECT_EQ(FloatingMoney::TakeReusable(runtime.GetScene()), nullptr);
    money->Init("15", 0.5f, Engine::Color::White());
    Run(0.6);
    ASSERT_TRUE(root->IsAlive());
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_FLOAT_EQ(labelObject->GetTransform()->LocalScale().x, 0.f);
    ASSERT_EQ(FloatingMoney::TakeReusable(runtime.GetScene()), money);
    EXPECT_TRUE(root->ActiveSelf());
    // Taking a label makes it active again, which also keeps a second caller from receiving the
    // same one.
    EXPECT_EQ(FloatingMoney::TakeReusable(runtime.GetScene()), nullptr);
    root->GetTransform()->SetPosition({0, 6, 40});
    money->Init("20", 0.5f, Engine::Color::White());
    // The hidden label of the first use no longer counts as showing: the spot is free.
    EXPECT_FLOAT_EQ(root->GetTransform()->Position().y, 6);
    EXPECT_EQ(label->GetText(), "20");
    // Halfway through its second life of 0.5 s the label has grown again from 0, so Init restarts
    // the animation on a reused object.
    Run(0.25);
    EXPECT_GT(labelObject->GetTransform()->LocalScale().x, 0.5f);
    Run(0.3);
    EXPECT_FALSE(root->ActiveSelf());
    Engine::Runtime other;
    EXPECT_EQ(FloatingMoney::TakeReusable(other.GetScene()), nullptr); // another scene's label stays
    EXPECT_EQ(FloatingMoney::TakeReusable(runtime.GetScene()), money);
}
