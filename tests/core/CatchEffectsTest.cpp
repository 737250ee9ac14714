// The catch's burst and squash and the bad toy's shake and red edge: what they move, that they end,
// and that they leave the game's random source alone.
#include <gtest/gtest.h>

#include "core/CatchEffects.h"
#include "core/Toy.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

using namespace Plushko;

namespace {
// Builds the smallest scene the effects need: a main camera, a claw with a separate body, a frame
// to shake, two particle bursts and four edge bands. The members are initialised in order, so
// runtime must stay declared before scene, which refers into it.
struct CatchEffectsTest : ::testing::Test {
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.GetScene();
    Engine::GameObject* claw = nullptr;
    Engine::Transform* body = nullptr;
    Engine::Transform* frame = nullptr;
    Engine::ParticleSystem* stars = nullptr;
    Engine::ParticleSystem* hearts = nullptr;
    std::array<Engine::SpriteRenderer*, 4> bands{};
    CatchEffects* effects = nullptr;

    void SetUp() override {
        auto* eye = scene.CreateGameObject("Camera");
        eye->SetTag(Engine::Camera::MainCameraTag);
        eye->GetTransform()->SetPosition({0, 0, -40});
        eye->AddComponent<Engine::Camera>()->SetFieldOfView(28);
        claw = scene.CreateGameObject("Claw");
        body = scene.CreateGameObject("Body", claw->GetTransform())->GetTransform();
        frame = scene.CreateGameObject("Frame")->GetTransform();
        frame->SetLocalPosition({0, 0, 0});
        // These systems emit nothing by themselves: no looping, no play on awake and a rate of 0.
        // Any particle counted later therefore came from a catch. Equal lifetime limits of 0.5 s
        // keep the whole burst alive at the 0.05 s check.
        auto burst = [&](const char* name) {
            auto* ps = scene.CreateGameObject(name)->AddComponent<Engine::ParticleSystem>();
            ps->settings.looping = false;
            ps->settings.playOnAwake = false;
            ps->settings.rateOverTime = 0;
            ps->settings.lifetimeMin = ps->settings.lifetimeMax = 0.5f;
            ps->settings.space = Engine::ParticleSpace::World;
            return ps;
        };
        stars = burst("Stars");
        hearts = burst("Hearts");
        auto* holder = scene.CreateGameObject("Effects");
        // Taken by reference so the array itself is filled. The order matters to the tests: top,
        // bottom, left, right.
        for (auto*& band : bands)
            band = scene.CreateGameObject("Band", holder->GetTransform())
                       ->AddComponent<Engine::SpriteRenderer>();
        effects = holder->AddComponent<CatchEffects>();
        effects->SetClawBody(body);
        effects->SetBursts(stars, hearts);
        effects->SetFrame(frame);
        effects->SetEdgeBands(bands);
    }
    void Run(double seconds, float dt = 0.01f) {
        // The small margin stops rounding in the summed float steps from adding a frame. For 0.05
        // s, five steps of 0.01f add up to slightly under 0.05, and without the margin a sixth
        // frame would run.
        for (double t = 0; t < seconds - 1e-6; t += dt)
            runtime.Frame(dt);
    }
    // The next values of the game's random source, from a known state.
    static std::vector<float> Draws() { return {Engine::Random::Value(), Engine::Random::Value()}; }
};
} // namespace

TEST_F(CatchEffectsTest, ACatchBurstsAtTheToyAndSquashesOnlyTheClawsPictures) {
    auto* toyObject = scene.CreateGameObject("Toy");
    toyObject->GetTransform()->SetPosition({2, -5, 0});
    Toy* toy = toyObject->AddComponent<Toy>();
    Engine::Random::InitState(99);
    const std::vector<float> expected = Draws();
    // Draws has already used up two values, so the seed is set again. If the effects take even one
    // value from this source, the draws at the end no longer match the expected pair.
    Engine::Random::InitState(99);
    effects->OnCatch(*toy);
    // Five frames in, the squash is still under way: the body is wider and flatter than at rest.
    Run(0.05);
    EXPECT_EQ(stars->ParticleCount(), CatchEffects::StarsPerCatch);
    EXPECT_EQ(hearts->ParticleCount(), CatchEffects::HeartsPerCatch);
    EXPECT_FLOAT_EQ(stars->GetTransform()->Position().x, 2);
    EXPECT_FLOAT_EQ(stars->GetTransform()->Position().y, -5);
    EXPECT_GT(body->LocalScale().x, 1.02f);
    EXPECT_LT(body->LocalScale().y, 0.98f);
    // The collider's object keeps its size: what the claw catches does not change.
    EXPECT_EQ(claw->GetTransform()->LocalScale(), Engine::Vector3::One());
    // With 0.55 s gone in all, the body must be back at its full size, or repeated catches would
    // leave it deformed.
    Run(0.5);
    EXPECT_NEAR(body->LocalScale().x, 1, 1e-4f);
    EXPECT_NEAR(body->LocalScale().y, 1, 1e-4f);
    EXPECT_EQ(Draws(), expected) << "a catch's effects drew from the game's random source";
}

TEST_F(CatchEffectsTest, ABadToyShakesTheFrameAndFlashesTheEdgesRedBriefly) {
    Engine::Random::InitState(5);
    const std::vector<float> expected = Draws();
    Engine::Random::InitState(5);
    effects->OnBadToy();
    // Looks early, after three frames, while the shake is moving and the red is still strong.
    Run(0.03);
    EXPECT_NE(frame->LocalPosition(), Engine::Vector3{}) << "the frame does not shake";
    for (auto* band : bands) {
        EXPECT_GT(band->GetColor().a, 0.5f);
        // Width exceeds height for the side bands too, so x is the long direction of each band
        // wherever it is placed.
        EXPECT_GT(band->Size().x, band->Size().y) << "a band is not fitted along the view's edge";
    }
    // Along the edges, not across the middle of the view.
    EXPECT_GT(bands[0]->GetTransform()->LocalPosition().y, 5);
    EXPECT_LT(bands[1]->GetTransform()->LocalPosition().y, -5);
    EXPECT_LT(bands[2]->GetTransform()->LocalPosition().x, -2);
    EXPECT_GT(bands[3]->GetTransform()->LocalPosition().x, 2);
    Run(CatchEffects::FlashSeconds + 0.05);
    for (auto* band : bands)
        EXPECT_NEAR(band->GetColor().a, 0, 1e-3f);
    EXPECT_NEAR(frame->LocalPosition().x, 0, 1e-4f);
    EXPECT_NEAR(frame->LocalPosition().y, 0, 1e-4f);
    // A second bad toy right away starts from rest, not from a swing.
    effects->OnBadToy();
    // Called twice with no frame between, so the second shake begins while the first is still
    // pending. The frame must still settle at its resting x of 0.
    effects->OnBadToy();
    Run(0.3);
    EXPECT_NEAR(frame->LocalPosition().x, 0, 1e-4f);
    EXPECT_EQ(Draws(), expected) << "a bad toy's effects drew from the game's random source";
}
