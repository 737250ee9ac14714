/*
 * Checks that a camera's screen and world conversions undo each other, that the visible area
 * matches plain trigonometry, and which camera counts as the main one. The parameterised tests
 * build a runtime with one camera from a ProjectionCase in SetUp and work out the expected numbers
 * from that same case. The screen size is static state that outlives a test, so tests that change
 * it put 1080 by 1920 back at the end; otherwise later tests would inherit it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "RenderFixture.h"
#include "engine/core/Screen.h"

using namespace Engine;

namespace {

struct ProjectionCase {
    int width, height;
    float fov;
    Vector3 eye;
    // The text doubles as the test name, where gtest wants unique names without punctuation. The
    // angle is therefore cut to whole degrees, and two cases of one size must differ in those; the
    // eye position does not show.
    friend void PrintTo(const ProjectionCase& c, std::ostream* os) {
        *os << c.width << "x" << c.height << "Fov" << static_cast<int>(c.fov);
    }
};

class CameraProjection : public ::testing::TestWithParam<ProjectionCase> {
protected:
    Runtime runtime;
    Camera* camera = nullptr;
    void SetUp() override {
        const auto& p = GetParam();
        Screen::SetSize(p.width, p.height);
        auto* go = runtime.GetScene().CreateGameObject("cam");
        go->GetTransform()->SetPosition(p.eye);
        camera = go->AddComponent<Camera>();
        camera->SetFieldOfView(p.fov);
    }
    void TearDown() override { Screen::SetSize(1080, 1920); }
};

TEST_P(CameraProjection, ScreenToWorldAndBackIsIdentityAtEveryDepth) {
    const auto& p = GetParam();
    // Zero is left out: in the eye plane a screen point has no single world point to come back
    // from. Negative depths lie behind the eye and must survive the round trip too.
    for (float depth : {0.5f, 1.f, 10.f, 40.f, 300.f, -10.f, -40.f}) {
        // The last point also covers positions off the screen: at 1 by 1 it is (13, -6).
        for (Vector2 s : {Vector2{0, 0}, Vector2{p.width * 0.5f, p.height * 0.5f},
                          Vector2{p.width * 1.f, p.height * 0.25f}, Vector2{13, p.height - 7.f}}) {
            Vector3 world = camera->ScreenToWorldPoint({s.x, s.y, depth});
            EXPECT_NEAR(world.z, p.eye.z + depth, 1e-3f);
            Vector3 back = camera->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, s.x, 2e-3f * p.width) << "depth " << depth;
            EXPECT_NEAR(back.y, s.y, 2e-3f * p.height) << "depth " << depth;
            EXPECT_NEAR(back.z, depth, 1e-3f);
        }
    }
}

TEST_P(CameraProjection, VisibleExtentFollowsFieldOfViewAndAspect) {
    const auto& p = GetParam();
    // The angle spans the height, and the width follows from the aspect. In the 90 degree square
    // case both halves are 40, so around the eye at (-2, 5) the corners are (-42, -35) and (38,
    // 45).
    float halfH = 40 * std::tan(p.fov * 0.5f * Mathf::Deg2Rad);
    float halfW = halfH * p.width / p.height;
    Vector3 bottomLeft = camera->ScreenToWorldPoint({0, 0, 40});
    Vector3 topRight =
        camera->ScreenToWorldPoint({static_cast<float>(p.width), static_cast<float>(p.height), 40});
    EXPECT_NEAR(bottomLeft.x, p.eye.x - halfW, 1e-3f * halfW);
    EXPECT_NEAR(bottomLeft.y, p.eye.y - halfH, 1e-3f * halfH);
    EXPECT_NEAR(topRight.x, p.eye.x + halfW, 1e-3f * halfW);
    EXPECT_NEAR(topRight.y, p.eye.y + halfH, 1e-3f * halfH);
    EXPECT_NEAR(camera->Aspect(), static_cast<float>(p.width) / p.height, 1e-5f);
}

TEST_P(CameraProjection, NegativeDepthMirrorsThroughTheCameraAxis) {
    const auto& p = GetParam();
    // The left edge at a negated depth lands on the right edge (relative to the eye), as the game
    // uses to stick objects to the right border.
    Vector3 left = camera->ScreenToWorldPoint({0, p.height * 0.5f, 25});
    // In the 90 degree case the half width at 25 is 25: left is at x -27, while mirrored and right
    // are both at 23.
    Vector3 mirrored = camera->ScreenToWorldPoint({0, p.height * 0.5f, -25});
    Vector3 right = camera->ScreenToWorldPoint({static_cast<float>(p.width), p.height * 0.5f, 25});
    EXPECT_NEAR(mirrored.x - p.eye.x, -(left.x - p.eye.x), 1e-3f);
    EXPECT_NEAR(mirrored.x, right.x, 1e-3f);
    EXPECT_LT(left.x, p.eye.x);
    EXPECT_GT(mirrored.x, p.eye.x);
    EXPECT_NEAR(mirrored.z, p.eye.z - 25, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraProjection,
                         ::testing::Values(ProjectionCase{1080, 1920, 60, {0, 0, -10}},
                                           ProjectionCase{1920, 1080, 28, {3, -120, -40}},
                                           ProjectionCase{100, 100, 90, {-2, 5, 0}},
                                           ProjectionCase{320, 240, 10, {0, 0, -200}},
                                           ProjectionCase{1, 1, 60, {0, 0, -1}}),
                         [](const auto& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

TEST(CameraMain, PrefersTheEnabledCameraTaggedMain) {
    Runtime runtime;
    auto& scene = runtime.GetScene();
    EXPECT_EQ(Camera::Main(), nullptr);
    auto* first = scene.CreateGameObject("first")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), first);
    auto* taggedGo = scene.CreateGameObject("tagged");
    taggedGo->SetTag(Camera::MainCameraTag);
    auto* tagged = taggedGo->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), tagged);
    // Disabling the component and deactivating its object are tried apart, with the first undone
    // before the second, so neither check can pass because of the other.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), first);
    tagged->SetEnabled(true);
    taggedGo->SetActive(false);
    EXPECT_EQ(Camera::Main(), first);
    taggedGo->SetActive(true);
    scene.DestroyImmediate(taggedGo);
    EXPECT_EQ(Camera::Main(), first);
}

TEST(CameraMain, IgnoresCamerasOfAnOuterRuntime) {
    Runtime outer;
    outer.GetScene().CreateGameObject("outer")->AddComponent<Camera>();
    {
        Runtime inner;
        // The outer camera still exists here; it must be hidden only while the inner runtime
        // lives.
        EXPECT_EQ(Camera::Main(), nullptr);
    }
    EXPECT_NE(Camera::Main(), nullptr);
}

TEST(CameraOrthographic, RoundTripsAndKeepsItsSize) {
    Runtime runtime;
    Screen::SetSize(400, 800);
    auto* go = runtime.GetScene().CreateGameObject("cam");
    go->GetTransform()->SetPosition({1, 2, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographicSize(5);
    EXPECT_FALSE(cam->Orthographic());
    EXPECT_EQ(cam->OrthographicSize(), 5);
    cam->SetOrthographic(true);
    Vector3 top = cam->ScreenToWorldPoint({200, 800, 3});
    // The orthographic size is half the visible height, so the top edge lies 5 above the eye's y
    // of 2.
    EXPECT_NEAR(top.y, 2 + 5, 1e-4f);
    Vector3 world{-0.7f, 4.1f, 7};
    Vector3 s = cam->WorldToScreenPoint(world);
    Vector3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(back.x, world.x, 1e-4f);
    EXPECT_NEAR(back.y, world.y, 1e-4f);
    Screen::SetSize(1080, 1920);
}

TEST(CameraEdge, APointInTheEyePlaneAnswersTheCentre) {
    Runtime runtime;
    Screen::SetSize(100, 200);
    auto* cam = runtime.GetScene().CreateGameObject("cam")->AddComponent<Camera>();
    // The camera was not moved, so z 0 means depth 0, where a perspective division has no finite
    // result. The middle of the 100 by 200 screen is expected instead.
    Vector3 s = cam->WorldToScreenPoint({5, 5, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    EXPECT_FLOAT_EQ(s.x, 50);
    EXPECT_FLOAT_EQ(s.y, 100);
    Screen::SetSize(1080, 1920);
}

} // namespace
