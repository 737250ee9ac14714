/*
 * Gives each UI test a fresh runtime and drives it by hand, one frame at a time. The builders
 * stack up: a button is made on an image, an image on a rect, and a rect under a parent that
 * normally descends from a canvas. Pointer helpers change the raw input and then run a frame, so a
 * test can check the result as soon as they return. The objects belong to the scene, and the raw
 * pointers handed out are of no use after TearDown.
 */
#pragma once
// A runtime with a screen of a chosen size, and small builders for canvases and widgets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace UiTest {

struct UiFixture : ::testing::Test {
    std::unique_ptr<Engine::Runtime> runtime;

    // A fixture that overrides this must call it before it builds anything, since the builders
    // need the runtime. Setting the size here also undoes what an earlier test chose.
    void SetUp() override {
        runtime = std::make_unique<Engine::Runtime>();
        Engine::Screen::SetSize(1080, 1920);
    }
    void TearDown() override { runtime.reset(); }

    Engine::Scene& Scene() { return runtime->GetScene(); }
    void Frame(float dt = 1.f / 60) { runtime->Frame(dt); }

    // A root canvas with a raycaster.
    Engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0, bool raycaster = true) {
        auto* go = Scene().CreateGameObject(name);
        auto* canvas = go->AddComponent<Engine::Canvas>();
        canvas->SetSortingOrder(order);
        if (raycaster) go->AddComponent<Engine::GraphicRaycaster>();
        return go;
    }

    // A rect at `pos` (anchored position) of `size`, anchored and pivoted at the centre by default.
    Engine::RectTransform* MakeRect(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                                    Engine::Vector2 size, Engine::Vector2 anchor = {0.5f, 0.5f},
                                    Engine::Vector2 pivot = {0.5f, 0.5f}) {
        auto* go = Engine::CreateUiObject(Scene(), name, parent->GetTransform());
        auto* rt = Engine::RectTransform::Of(go);
        // With both anchors on one point the span is zero, so the size delta is the size itself.
        // On the 1080x1920 canvas, position (100, 50) and size (40, 40) give a rect from (620,
        // 990) to (660, 1030).
        rt->SetAnchors(anchor, anchor);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    Engine::Image* MakeImage(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                             Engine::Vector2 size, Engine::Color color = Engine::Color::White()) {
        auto* image = MakeRect(name, parent, pos, size)->GetGameObject()->AddComponent<Engine::Image>();
        image->SetColor(color);
        return image;
    }

    // A button with an image, counting its clicks.
    Engine::Button* MakeButton(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                               Engine::Vector2 size, int* clicks) {
        auto* image = MakeImage(name, parent, pos, size);
        auto* button = image->GetGameObject()->AddComponent<Engine::Button>();
        // The listener keeps the raw pointer, so the counter must outlive the clicks. Null leaves
        // the button without a listener.
        if (clicks) button->OnClick().Subscribe([clicks] { ++*clicks; });
        return button;
    }

    static Engine::Vector2 Centre(Engine::Component* c) {
        // Brings the layout up to date first, so a widget made or moved since the last frame gives
        // its present place.
        Engine::UiSystem::UpdateLayout();
        return Engine::RectTransform::Of(c->GetGameObject())->ScreenPoint();
    }

    // The pointer's transitions take effect one per frame.
    void Press(Engine::Vector2 p) {
        Engine::Input::SetPointer(true, p);
        Frame();
    }
    void MoveTo(Engine::Vector2 p) {
        Engine::Input::MovePointer(p);
        Frame();
    }
    void Release(Engine::Vector2 p) {
        Engine::Input::SetPointer(false, p);
        Frame();
    }
    // Takes two frames, so running tweens and glides move on during a tap as well.
    void Tap(Engine::Vector2 p) {
        Press(p);
        Release(p);
    }

    static Engine::DrawList Draw() {
        // Builds the list from the present state without running a frame, so no time passes.
        Engine::DrawList list;
        Engine::UiSystem::BuildDrawList(list);
        return list;
    }
};

} // namespace UiTest
