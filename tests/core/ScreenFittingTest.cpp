/*
 * Checks how the edges of the view follow from field of view, distance and window aspect, and how
 * objects, sprites and the field of view itself are fitted to them. The camera tests share a
 * fixture that builds a new scene with one tagged camera and works out the expected half width by
 * its own trigonometry. The last test needs no scene: it turns a computed field of view back into
 * half extents and compares those with the framing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "core/CameraWidthFit.h"
#include "core/GetScreenBorder.h"
#include "core/ObjectToCameraBorder.h"
#include "core/SpriteToScreenWidth.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using namespace Plushko;

namespace {
struct CameraFixture : ::testing::Test {
    Engine::Runtime runtime;
    Engine::Camera* camera = nullptr;
    void SetUp() override {
        Engine::Screen::SetSize(1080, 1920);
        auto* go = runtime.GetScene().CreateGameObject("Main Camera");
        go->SetTag(Engine::Camera::MainCameraTag);
        go->GetTransform()->SetPosition({0, 0, -40});
        camera = go->AddComponent<Engine::Camera>();
        camera->SetFieldOfView(28);
    }
    // The tangent of half the vertical angle gives the half height, and the aspect turns it into a
    // half width: at 40 that is 40 * 0.2493 * 0.5625, about 5.61. The 28 degrees and 1080 by 1920
    // repeat what SetUp sets, so change them together.
    float HalfWidthAt(float distance) const {
        return distance * std::tan(28.f * 0.5f * Engine::Mathf::Deg2Rad) * 1080.f / 1920.f;
    }
};
} // namespace

TEST_F(CameraFixture, ScreenBorderIsHalfTheVisibleWidthAtThatPlane) {
    EXPECT_NEAR(GetScreenBorder::GetScreenBorderAt(0), HalfWidthAt(40), 0.01f);
    EXPECT_NEAR(GetScreenBorder::GetScreenBorderAt(40), HalfWidthAt(80), 0.02f);
    // Does not depend on the camera's height.
    camera->GetTransform()->SetPosition({0, -300, -40});
    EXPECT_NEAR(GetScreenBorder::GetScreenBorderAt(0), HalfWidthAt(40), 0.01f);
}

TEST_F(CameraFixture, ObjectsStickToTheirEdgeAtTheirOwnDepth) {
    auto* left = runtime.GetScene().CreateGameObject("left");
    left->GetTransform()->SetPosition({3, 7, 0});
    left->AddComponent<ObjectToCameraBorder>(ObjectToCameraBorder::Border::left);
    auto* right = runtime.GetScene().CreateGameObject("right");
    right->GetTransform()->SetPosition({0, -2, 20});
    right->AddComponent<ObjectToCameraBorder>(ObjectToCameraBorder::Border::rigt);

    // No frame has run, so the object must already be in place when AddComponent returns. With the
    // camera at z -40, the right object at z 20 is 60 away.
    EXPECT_NEAR(left->GetTransform()->Position().x, -HalfWidthAt(40), 0.01f);
    EXPECT_EQ(left->GetTransform()->Position().y, 7);
    EXPECT_NEAR(right->GetTransform()->Position().x, HalfWidthAt(60), 0.01f);
    EXPECT_EQ(right->GetTransform()->Position().z, 20);
}

TEST(ScreenBorder, WithoutACameraIsZero) {
    Engine::Runtime runtime;
    EXPECT_EQ(GetScreenBorder::GetScreenBorderAt(0), 0);
}

TEST_F(CameraFixture, SpriteStretchesToFourOrthographicSizesTimesTheAspect) {
    camera->SetOrthographicSize(5);
    auto* go = runtime.GetScene().CreateGameObject("Background");
    auto* renderer = go->AddComponent<Engine::SpriteRenderer>();
    renderer->SetSize({1, 3});
    go->AddComponent<SpriteToScreenWidth>();
    runtime.Frame(0.02f);
    EXPECT_NEAR(renderer->Size().x, 4 * 5 * 1080.f / 1920.f, 1e-4);
    EXPECT_FLOAT_EQ(renderer->Size().y, 3);
}

// Portrait windows show the framed width, so taller ones show more height; past the aspect where
// the height would fall below its least, the height holds and the sides show more.
TEST(CameraWidthFitTest, FramesTheWidthOnPortraitAndTheHeightOnWideWindows) {
    const Plushko::CameraWidthFit::Framing framing{40, 7, 11};
    const auto halves = [&](float aspect) {
        const float fov = Plushko::CameraWidthFit::FieldOfViewFor(framing, aspect);
        const float halfHeight = 40 * std::tan(fov * 0.5f * 0.01745329252f);
        return std::pair{halfHeight * aspect, halfHeight};
    };
    // 7/11 is the changeover, where width and least height are both met exactly; hence the
    // tolerance on the height. At 9/16 the half height is 7 / 0.5625, about 12.4.
    for (float aspect : {9.f / 16.f, 9.f / 19.5f, 9.f / 21.f, 600.f / 1300.f, 7.f / 11.f}) {
        EXPECT_NEAR(halves(aspect).first, 7, 1e-4f) << aspect;
        EXPECT_GE(halves(aspect).second, 11 - 1e-4f) << aspect;
    }
    for (float aspect : {0.7f, 3.f / 4.f, 16.f / 9.f, 21.f / 9.f}) {
        EXPECT_NEAR(halves(aspect).second, 11, 1e-4f) << aspect;
        EXPECT_GT(halves(aspect).first, 7) << aspect;
    }
    // A window of no size is framed as the reference portrait.
    EXPECT_FLOAT_EQ(Plushko::CameraWidthFit::FieldOfViewFor(framing, 0),
                    Plushko::CameraWidthFit::FieldOfViewFor(framing, 9.f / 16.f));
}
