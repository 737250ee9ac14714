/*
 * Checks the order and timing of component callbacks, deferred destruction, templates, fixed steps
 * and errors by running frames of a real Runtime. Small components record or count their own
 * callbacks, and the tests compare those records after each step. Adding a component and switching
 * activity call back at once, while Start and the updates come from runtime.Frame, so tests clear
 * the log between steps to see which action caused what. The last tests cover events, pointer
 * input and the current runtime without the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {
constexpr float Dt = 1.f / 60.f;

// Writes each callback to a log owned by the test. The tag goes in front of the name, so \"root.\"
// gives \"root.OnDestroy\" and several recorders can share one log.
struct Recorder : Component {
    explicit Recorder(std::vector<std::string>* log, std::string tag = "")
        : _log(log), _tag(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* what) { _log->push_back(_tag + what); }
    std::vector<std::string>* _log;
    std::string _tag;
};

struct FixedCounter : Component {
    void FixedUpdate() override {
        ++steps;
        // Read inside the callback, because there the delta is the length of the fixed step and
        // not that of the frame.
        lastDelta = Time::DeltaTime();
    }
    int steps = 0;
    float lastDelta = 0;
};

struct Thrower : Component {
    void Update() override {
        // Counted before the throw, so the count tells how often the method was entered.
        ++updates;
        throw std::runtime_error("update failed");
    }
    int updates = 0;
};
struct Counter : Component {
    void Update() override { ++updates; }
    int updates = 0;
};

using Log = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            runtime.Frame(Dt);
    }
    Scene& scene() { return runtime.GetScene(); }
    Runtime runtime;
};
} // namespace

TEST_F(LifecycleTest, CallsComeInLifecycleOrder) {
    Log log;
    GameObject* go = scene().CreateGameObject("claw");
    go->AddComponent<Recorder>(&log);
    // On an active object both calls come from within AddComponent; Start waits for the first
    // frame.
    EXPECT_EQ(log, (Log{"Awake", "OnEnable"}));
    log.clear();
    runtime.Frame(Dt); // 1/60 s: no fixed step yet
    EXPECT_EQ(log, (Log{"Start", "Update", "LateUpdate"}));
    log.clear();
    runtime.Frame(Dt); // passes 0.02 s: one fixed step, before Update
    EXPECT_EQ(log, (Log{"FixedUpdate", "Update", "LateUpdate"}));
    log.clear();

    go->SetActive(false);
    EXPECT_EQ(log, (Log{"OnDisable"}));
    Run(3);
    EXPECT_EQ(log, (Log{"OnDisable"}));
    go->SetActive(true);
    runtime.Frame(Dt); // no second Awake or Start
    // Whether a frame holds a fixed step depends on the time added up before it, so these entries
    // are dropped and only the order of the rest is compared.
    std::erase(log, "FixedUpdate");
    EXPECT_EQ(log, (Log{"OnDisable", "OnEnable", "Update", "LateUpdate"}));
    log.clear();

    scene().Destroy(go);
    EXPECT_TRUE(log.empty()); // deferred
    runtime.Frame(Dt);
    ASSERT_GE(log.size(), 2u);
    // The object may still be updated in the frame that destroys it, so only the last two entries
    // are compared.
    EXPECT_EQ((Log{log.end() - 2, log.end()}), (Log{"OnDisable", "OnDestroy"}));
    log.clear();
    Run(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivation) {
    Log log;
    GameObject* parent = scene().CreateGameObject("block");
    parent->SetActive(false);
    GameObject* child = scene().CreateGameObject("toy", parent->GetTransform());
    child->AddComponent<Recorder>(&log);
    Run(2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    // Activation reaches the child within this call: its held-back Awake comes now, before any
    // frame, because the child itself was active all along and only its parent kept it inactive.
    parent->SetActive(true);
    EXPECT_EQ(log, (Log{"Awake", "OnEnable"}));
    runtime.Frame(Dt);
    EXPECT_EQ(log, (Log{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
    // A disabled component gets neither updates nor OnEnable until enabled.
    log.clear();
    child->GetComponent<Recorder>()->SetEnabled(false);
    Run(1);
    EXPECT_EQ(log, (Log{"OnDisable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndWeakHandlesEmpty) {
    Log log;
    GameObject* root = scene().CreateGameObject("money");
    GameObject* child = scene().CreateGameObject("label", root->GetTransform());
    auto* rootRecorder = root->AddComponent<Recorder>(&log, "root.");
    child->AddComponent<Recorder>(&log, "child.");
    // One handle for each kind of thing that dies with the root: the object, its child, a
    // component and the child's transform. Weak handles don't keep them alive.
    Weak<GameObject> weakRoot(root), weakChild(child);
    Weak<Recorder> weakComponent(rootRecorder);
    Weak<Transform> weakTransform(child->GetTransform());
    runtime.Frame(Dt);
    log.clear();

    scene().Destroy(root);
    // Destroy only marks the object and its children; the memory stays valid until the next frame,
    // so raw pointers may still be used here.
    EXPECT_TRUE(weakRoot);
    EXPECT_TRUE(root->IsPendingDestroy());
    EXPECT_TRUE(child->IsPendingDestroy());
    EXPECT_EQ(scene().Find("money/label"), nullptr); // found no more
    runtime.Frame(Dt);
    EXPECT_FALSE(weakRoot);
    EXPECT_FALSE(weakChild);
    EXPECT_FALSE(weakComponent);
    EXPECT_FALSE(weakTransform);
    EXPECT_EQ(weakRoot.Get(), nullptr);
    // Exactly one call each: the child is marked itself and also belongs to the root, and must not
    // be torn down twice for that.
    EXPECT_EQ(std::count(log.begin(), log.end(), "root.OnDestroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "child.OnDestroy"), 1);
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentOrAfterADelay) {
    Log log;
    GameObject* go = scene().CreateGameObject("effect");
    auto* recorder = go->AddComponent<Recorder>(&log);
    Weak<Recorder> weak(recorder);
    runtime.Frame(Dt);
    // Destroying a component leaves its object alive, which the second half of the test then
    // destroys with a delay.
    scene().Destroy(recorder);
    runtime.Frame(Dt);
    EXPECT_FALSE(weak);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(go->IsAlive());

    Weak<GameObject> later(go);
    // Half a second is 30 frames. After 25 frames (about 0.42 s) the object must live, after 35
    // (about 0.58 s) it must be gone; the margins keep rounding out of the result.
    scene().Destroy(go, 0.5f);
    for (int i = 0; i < 25; ++i)
        runtime.Frame(Dt);
    EXPECT_TRUE(later);
    for (int i = 0; i < 10; ++i)
        runtime.Frame(Dt);
    EXPECT_FALSE(later);
}

TEST_F(LifecycleTest, InstantiateBuildsFromTheTemplate) {
    Log log;
    // A template is a function that builds its objects under the given parent and returns the
    // root, so each Instantiate runs it again and gives new objects.
    Template toy = [&log](Scene& s, Transform* parent) {
        GameObject* root = s.CreateGameObject("Toy", parent);
        s.CreateGameObject("Sprite", root->GetTransform());
        root->AddComponent<Recorder>(&log);
        return root;
    };
    GameObject* holder = scene().CreateGameObject("Holder");
    GameObject* a = scene().Instantiate(toy, holder->GetTransform());
    GameObject* b = scene().Instantiate(toy, holder->GetTransform());
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetTransform()->Parent(), holder->GetTransform());
    // Two children are called Toy; the path leads to the first one made, which is a.
    EXPECT_EQ(scene().Find("Holder/Toy/Sprite")->GetTransform()->Parent(), a->GetTransform());
    EXPECT_EQ(holder->GetTransform()->ChildCount(), 2);
    EXPECT_EQ(log, (Log{"Awake", "OnEnable", "Awake", "OnEnable"}));

    ScopedLogCapture capture;
    Template broken = [](Scene&, Transform*) -> GameObject* { throw std::runtime_error("no sprite"); };
    EXPECT_EQ(scene().Instantiate(broken), nullptr);
    // An int is no std::exception and has no message to log, so it takes a path of its own, which
    // must also end in null and a log entry.
    Template odd = [](Scene&, Transform*) -> GameObject* { throw 42; };
    EXPECT_EQ(scene().Instantiate(odd), nullptr);
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "non-standard"));
    // An empty template has nothing to call and gives null as well.
    EXPECT_EQ(scene().Instantiate(Template{}), nullptr);
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "no sprite"));
}

TEST_F(LifecycleTest, FixedStepsFollowTheTimeScale) {
    auto* counter = scene().CreateGameObject("physics")->AddComponent<FixedCounter>();
    // Each case runs 60 frames, one real second. Scaled time divided by the 0.02 s step gives the
    // count: at scale 2, 2 / 0.02 = 100 steps.
    struct Case {
        float scale;
        int steps;
    } cases[] = {{1.f, 50}, {0.5f, 25}, {0.f, 0}, {2.f, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Time::SetTimeScale(c.scale);
        counter->steps = 0;
        // The time step of a fixed step is fixed whatever the frame rate.
        for (int i = 0; i < 60; ++i)
            runtime.Frame(Dt);
        // One step either way is allowed, since time left over from one case carries into the next
        // and float sums may fall just short of a step.
        EXPECT_NEAR(counter->steps, c.steps, 1);
        // At scale 0 no step runs, and lastDelta would still hold the value of an earlier case.
        if (c.steps > 0) {
            EXPECT_FLOAT_EQ(counter->lastDelta, 0.02f);
        }
    }
    Time::SetTimeScale(1);
    // One second at each of the four scales: 3.5 s of scaled time against 4 s of real time.
    EXPECT_NEAR(Time::TimeSinceStart(), 1.f + 0.5f + 0.f + 2.f, 1e-3);
    EXPECT_NEAR(Time::UnscaledTimeSinceStart(), 4.f, 1e-3);
}

TEST_F(LifecycleTest, ThrowingUpdateIsLoggedAndTheFrameGoesOn) {
    ScopedLogCapture capture;
    auto* thrower = scene().CreateGameObject("bad")->AddComponent<Thrower>();
    auto* counter = scene().CreateGameObject("good")->AddComponent<Counter>();
    Run(3);
    EXPECT_EQ(thrower->updates, 3);
    EXPECT_EQ(counter->updates, 3);
    // Three entries for three frames: a component that throws is neither switched off nor logged
    // only once.
    EXPECT_EQ(capture->Count("bad.Update runtime_error - update failed"), 3u);
}

TEST(EventTest, InvokeOrderAndChangesDuringInvoke) {
    Event<int> event;
    std::vector<std::string> calls;
    // Declared before the listeners, which capture them by reference: the first listener reads the
    // token of the second, which is only assigned after that listener is subscribed.
    EventToken second = 0, late = 0;
    EXPECT_FALSE(event.HasSubscribers());
    event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Unsubscribe(second); // a later listener removed now is skipped at once
        late = event.Subscribe([&](int) { calls.push_back("late"); });
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    EventToken self = 0;
    self = event.Subscribe([&](int) {
        calls.push_back("self");
        event.Unsubscribe(self);
    });
    EXPECT_TRUE(event.HasSubscribers());
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "self"}));
    calls.clear();
    EXPECT_FALSE(event.Unsubscribe(second));
    event.Invoke(2);
    // The first listener runs again and subscribes another \"late\", which isn't called in this
    // round; the one heard here was added during Invoke(1). The token now names the newer one, so
    // the Unsubscribe below finds it.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late"}));
    EXPECT_TRUE(event.Unsubscribe(late));
}

TEST(InputTest, PressAndReleaseBetweenFramesAreBothSeen) {
    Runtime runtime;
    Input::Reset();
    // Both changes arrive before any frame. They are spread over two frames, each with its own
    // position, so that a quick tap isn't lost: the press shows at 100, 200 in the first, the
    // release at 110, 210 in the second.
    Input::SetPointer(true, {100, 200});
    Input::SetPointer(false, {110, 210});
    runtime.Frame(Dt);
    EXPECT_TRUE(Input::GetPointer().pressedThisFrame);
    EXPECT_TRUE(Input::GetPointer().down);
    EXPECT_EQ(Input::GetPointer().position, (Vector2{100, 200}));
    runtime.Frame(Dt);
    EXPECT_TRUE(Input::GetPointer().releasedThisFrame);
    EXPECT_FALSE(Input::GetPointer().pressedThisFrame);
    EXPECT_FALSE(Input::GetPointer().down);
    EXPECT_EQ(Input::GetPointer().position, (Vector2{110, 210}));
    runtime.Frame(Dt);
    EXPECT_FALSE(Input::GetPointer().releasedThisFrame);
    Input::Reset();
}

TEST(RuntimeLifetime, ReplacingALiveRuntimeLeavesTheNewOneCurrent) {
    auto first = std::make_unique<Engine::Runtime>();
    auto second = std::make_unique<Engine::Runtime>();
    EXPECT_EQ(Engine::Runtime::Current(), second.get());
    // A runtime that ends may clear the current one only if that is itself; otherwise the newer
    // runtime would be lost here.
    first.reset(); // the older one ends first
    EXPECT_EQ(Engine::Runtime::Current(), second.get());
    auto third = std::make_unique<Engine::Runtime>();
    second.reset();
    EXPECT_EQ(Engine::Runtime::Current(), third.get());
    third.reset();
    EXPECT_EQ(Engine::Runtime::Current(), nullptr);
}
