/*
 * Provides the scene that the render tests share: a runtime, a tagged main camera ten units in
 * front of the z = 0 plane, and a 200 by 300 screen. Tests add sprites, render on request and read
 * pixels from the last frame, either directly or through a world position projected by the camera.
 * Process-wide state is reset around each test, so one test's settings do not reach the next.
 */
#pragma once
// A runtime with a main camera and helpers to build and read a small scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace RenderTest {

// Each of red, green and blue may differ by tol, the limit included. Alpha is ignored, so
// transparent and opaque versions of one colour count as equal.
inline bool Near(Engine::Color a, Engine::Color b, float tol = 0.04f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

struct SceneFixture : ::testing::Test {
    std::unique_ptr<Engine::Runtime> runtime;
    // Not owned here; valid only between SetUp and TearDown.
    Engine::Camera* camera = nullptr;
    static constexpr Engine::Color Background{0, 0, 0.5f, 1};

    void SetUp() override {
        // Reset before the runtime exists, so that it starts from clean process state; the screen
        // size and camera come afterwards.
        Engine::ProcessState::ResetAll();
        runtime = std::make_unique<Engine::Runtime>();
        Engine::Screen::SetSize(200, 300);
        auto* go = Scene().CreateGameObject("Main Camera");
        go->SetTag(Engine::Camera::MainCameraTag);
        go->GetTransform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<Engine::Camera>();
        camera->SetFieldOfView(60);
        camera->SetBackgroundColor(Background);
    }
    void TearDown() override {
        // The runtime goes first, so that its teardown still finds the process state it was using.
        runtime.reset();
        Engine::ProcessState::ResetAll();
    }

    Engine::Scene& Scene() { return runtime->GetScene(); }
    Engine::RenderSystem& Render() { return Engine::RenderSystem::Get(); }

    // A solid square sprite of `worldSize` at `pos`.
    Engine::SpriteRenderer* AddSprite(const char* name, Engine::Vector3 pos, Engine::Color color,
                                      float worldSize = 1, int order = 0) {
        auto* go = Scene().CreateGameObject(name);
        go->GetTransform()->SetPosition(pos);
        auto* sr = go->AddComponent<Engine::SpriteRenderer>();
        // Eight pixels at 8 pixels per unit make a sprite one unit wide, which SetSize then brings
        // to worldSize.
        sr->SetSprite(Engine::Sprite::Create(Engine::Texture::Create(8, 8, Engine::Color::White()), 8));
        sr->SetSize({worldSize, worldSize});
        sr->SetColor(color);
        sr->SetSortingOrder(order);
        return sr;
    }

    // With PLUSHKO_RENDER_DEBUG=dir set, keeps the last frame as dir/<test>_<tag>.png for eyeballing.
    void Keep(const char* tag) {
        const char* dir = std::getenv("PLUSHKO_RENDER_DEBUG");
        if (!dir) return;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Render().LastFrame().WritePng(std::string(dir) + "/" + name + "_" + tag + ".png");
    }

    // The rendered pixel at a world point, rendering a fresh frame first.
    Engine::Color PixelAtWorld(Engine::Vector3 world) {
        Render().RenderNow();
        // Screen points and frame pixels both count y from the bottom, so no flip is needed. The
        // casts drop the fraction to pick the pixel that holds the point.
        Engine::Vector3 s = camera->WorldToScreenPoint(world);
        return Render().LastFrame().PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

} // namespace RenderTest
