/*
 * Feeds pointer changes into Input, runs frames and checks which touch events Gestures raises from
 * them. The fixture collects the start, down and up positions in three lists, so a test can count
 * events as well as check where they happened. Input only takes effect when a frame runs, so each
 * change is followed by Frames before anything is checked. The last tests cover the way from
 * screen to world and the listeners of a runtime that has ended.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Gestures.h"
#include "engine/render/Camera.h"

namespace Engine {
namespace {

class GesturesTest : public ::testing::Test {
protected:
    GesturesTest() {
        Gestures::TouchStart().Subscribe([this](Vector2 p) { starts.push_back(p); });
        Gestures::TouchDown().Subscribe([this](Vector2 p) { downs.push_back(p); });
        Gestures::TouchUp().Subscribe([this](Vector2 p) { ups.push_back(p); });
    }
    ~GesturesTest() override {
        Gestures::SetUiBlocker({}); // the UI's check is the process's
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime.Frame(1.f / 60);
    }

    // As a member it exists before the constructor's body runs, which matters because the
    // listeners subscribed there belong to the current runtime.
    Runtime runtime;
    std::vector<Vector2> starts, downs, ups;
};

TEST_F(GesturesTest, HeldFingerStartsOnceIsDownEveryFrameAndLiftsOnce) {
    Input::SetPointer(true, {100, 200});
    Frames(1);
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(downs.size(), 1u);
    EXPECT_TRUE(Gestures::IsTouching());
    Input::MovePointer({150, 260});
    Frames(4);
    EXPECT_EQ(starts.size(), 1u);
    // One from the first frame and four from these; moving the finger doesn't start a new touch.
    EXPECT_EQ(downs.size(), 5u);
    EXPECT_EQ(downs.back(), Vector2(150, 260));
    EXPECT_TRUE(ups.empty());

    Input::SetPointer(false, {160, 270});
    Frames(3);
    // Three frames but a single lift, and the frame of the lift raises no down event, so that
    // count stays at 5.
    EXPECT_EQ(ups, (std::vector<Vector2>{{160, 270}}));
    EXPECT_EQ(downs.size(), 5u);
    EXPECT_FALSE(Gestures::IsTouching());
}

TEST_F(GesturesTest, TapBetweenTwoFramesIsStillATouch) {
    Input::SetPointer(true, {10, 10});
    Input::SetPointer(false, {10, 10});
    // Two frames are needed, because the press is seen in the first and the release in the second.
    Frames(2);
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(downs.size(), 1u);
    EXPECT_EQ(ups.size(), 1u);
}

TEST_F(GesturesTest, TouchStartingOnTheUiRaisesNothingUntilReleased) {
    // Blocks the part of the screen with y below 300. The press at 100 is blocked, and that choice
    // holds for the whole touch, even when the finger reaches 900.
    Gestures::SetUiBlocker([](Vector2 screen) { return screen.y < 300; });
    Input::SetPointer(true, {500, 100});
    Frames(3);
    // Sliding off the button while held does not turn it into a gesture.
    Input::MovePointer({500, 900});
    Frames(3);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(downs.empty());
    EXPECT_FALSE(Gestures::IsTouching());
    Input::SetPointer(false, {500, 900});
    Frames(1);
    EXPECT_TRUE(ups.empty());

    // A new press is judged by its own position, so the same spot at y = 900 now raises events.
    Input::SetPointer(true, {500, 900});
    Frames(2);
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(downs.size(), 2u);
}

TEST_F(GesturesTest, TouchToWorldGoesThroughTheMainCamera) {
    {
        ScopedLogCapture log;
        // Without a main camera the answer is the zero vector and a logged error.
        EXPECT_EQ(Gestures::TouchToWorld({540, 960}, 40), Vector3());
        EXPECT_TRUE(log->Contains(LogLevel::Error, "no main camera"));
    }
    GameObject* go = runtime.GetScene().CreateGameObject("Main Camera");
    go->SetTag(Camera::MainCameraTag);
    go->GetTransform()->SetPosition({2, -5, -10});
    auto* camera = go->AddComponent<Camera>();
    // The middle of the screen lies on the camera's axis, so x and y are the camera's own and z is
    // -10 + 40 = 30.
    Vector2 screen{static_cast<float>(Screen::Width()) / 2, static_cast<float>(Screen::Height()) / 2};
    Vector3 centre = Gestures::TouchToWorld(screen, 40);
    EXPECT_NEAR(centre.x, 2, 1e-4);
    EXPECT_NEAR(centre.y, -5, 1e-4);
    EXPECT_NEAR(centre.z, 30, 1e-4);
    Vector3 right = Gestures::TouchToWorld({screen.x + 100, screen.y}, 40);
    EXPECT_NEAR(right.x, camera->ScreenToWorldPoint({screen.x + 100, screen.y, 40}).x, 1e-4);
    EXPECT_GT(right.x, centre.x);
}

TEST(GesturesRestart, ANewRuntimeStartsWithoutTheOldListeners) {
    // Lives outside the inner block, so the listener's reference would still be valid if the
    // second runtime did call it.
    int heard = 0;
    {
        Runtime first;
        Gestures::TouchStart().Subscribe([&](Vector2) { ++heard; });
    }
    Runtime second;
    EXPECT_FALSE(Gestures::TouchStart().HasSubscribers());
    Input::SetPointer(true, {1, 1});
    second.Frame(1.f / 60);
    EXPECT_EQ(heard, 0);
}

} // namespace
} // namespace Engine
