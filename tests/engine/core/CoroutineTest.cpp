/*
 * Steps a real Runtime frame by frame and checks when a coroutine resumes, ends, is stopped or
 * fails. The small coroutines at the top report through pointers to a test's own log, counter or
 * flag, so the test can tell how far each has got. A test starts them on a Host component, because
 * a coroutine lives only as long as its object is active and alive. StartCoroutine runs the body
 * at once up to its first wait, so the first effects show before any frame is run.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {
constexpr float Dt = 1.f / 60.f;
using Log = std::vector<std::string>;

struct Host : Component {
    // Marks where LateUpdate falls in the frame, so that a coroutine's entries can be ordered
    // against it. It stays silent until a test sets the log.
    void LateUpdate() override {
        if (log) log->push_back("LateUpdate");
    }
    Log* log = nullptr;
};

Coroutine WaitScaled(double seconds, bool* done) {
    co_await WaitForSeconds(seconds);
    *done = true;
}
Coroutine WaitReal(double seconds, bool* done) {
    co_await WaitForSecondsRealtime(seconds);
    *done = true;
}
// Never ends by itself, so only a stop can end it. It counts before it waits: the count is 1 after
// the start and grows by one with each frame.
Coroutine Ticker(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await WaitForNextFrame{};
    }
}
Coroutine Child(Log* log, int frames) {
    log->push_back("child start");
    for (int i = 0; i < frames; ++i)
        co_await WaitForNextFrame{};
    log->push_back("child end");
}
Coroutine Parent(Log* log) {
    log->push_back("parent start");
    co_await Child(log, 2);
    log->push_back("parent after child");
    co_await Child(log, 0); // ends at once: the parent goes on without a frame's wait
    log->push_back("parent end");
}
Coroutine Throwing(Log* log) {
    log->push_back("before");
    co_await WaitForNextFrame{};
    throw std::runtime_error("routine failed");
}
Coroutine Phases(Log* log) {
    log->push_back("started");
    co_await WaitForEndOfFrame{};
    log->push_back("end of frame");
    co_await WaitForNextFrame{};
    log->push_back("next frame");
}
// The conditions hold a copy of the pointer, not of the bool, so a change made by the test between
// frames is seen at the next check.
Coroutine Until(bool* flag, Log* log) {
    co_await WaitUntil([flag] { return *flag; });
    log->push_back("until");
    co_await WaitWhile([flag] { return *flag; });
    log->push_back("while");
}

class CoroutineTest : public ::testing::Test {
protected:
    void Run(float seconds) {
        // Rounds instead of cutting off, since the float division may land just below a whole
        // number: 1.9 s gives 114 frames and 0.15 s gives 9.
        const int frames = static_cast<int>(std::lround(seconds / Dt));
        for (int i = 0; i < frames; ++i)
            runtime.Frame(Dt);
    }
    Host* NewHost(const char* name = "host") {
        return runtime.GetScene().CreateGameObject(name)->AddComponent<Host>();
    }
    // Outlives the locals of a test body, to which suspended coroutines still point, so no frame
    // may be run once the body has returned.
    Runtime runtime;
};
} // namespace

TEST_F(CoroutineTest, ScaledWaitHoldsAtTimeScaleZero) {
    Host* host = NewHost();
    bool done = false;
    host->StartCoroutine(WaitScaled(2, &done));
    Time::SetTimeScale(0);
    Run(5);
    EXPECT_FALSE(done);
    Time::SetTimeScale(1);
    // Only scaled time counts: the five seconds at scale 0 add nothing, 114 frames reach 1.9 s,
    // and the next 9 reach 2.05 s and pass the two seconds.
    Run(1.9f);
    EXPECT_FALSE(done);
    Run(0.15f);
    EXPECT_TRUE(done);
}

TEST_F(CoroutineTest, RealTimeWaitGoesOnAtTimeScaleZero) {
    Host* host = NewHost();
    bool done = false;
    Time::SetTimeScale(0);
    host->StartCoroutine(WaitReal(1, &done));
    Run(0.9f);
    EXPECT_FALSE(done);
    Run(0.15f);
    EXPECT_TRUE(done);
    Time::SetTimeScale(1);
}

TEST_F(CoroutineTest, DeactivatingTheObjectStopsItsCoroutines) {
    Host* host = NewHost();
    int ticks = 0;
    CoroutineHandle handle = host->StartCoroutine(Ticker(&ticks));
    EXPECT_EQ(ticks, 1); // runs at once up to its first wait
    Run(3 * Dt);
    EXPECT_EQ(ticks, 4);
    host->GetGameObject()->SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    host->GetGameObject()->SetActive(true);
    Run(3 * Dt);
    EXPECT_EQ(ticks, 4); // not resumed by reactivation

    ScopedLogCapture capture;
    host->GetGameObject()->SetActive(false);
    // The refused start gives a handle that tests false, and the body does not run even up to its
    // first wait, so the count stays at 4.
    EXPECT_FALSE(host->StartCoroutine(Ticker(&ticks)));
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "inactive"));
}

TEST_F(CoroutineTest, DestroyingTheObjectStopsItsCoroutines) {
    Host* host = NewHost();
    int ticks = 0;
    CoroutineHandle handle = host->StartCoroutine(Ticker(&ticks));
    runtime.GetScene().Destroy(host->GetGameObject());
    runtime.Frame(Dt);
    // Taken after the frame that carries out the destroy, so the test doesn't depend on whether
    // the ticker is resumed once more within that frame.
    const int atDestroy = ticks;
    Run(3 * Dt);
    EXPECT_EQ(ticks, atDestroy);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(CoroutineTest, StopByHandleAndHandlesAfterTheEnd) {
    Host* host = NewHost();
    int ticks = 0;
    CoroutineHandle handle = host->StartCoroutine(Ticker(&ticks));
    host->StopCoroutine(handle);
    Run(3 * Dt);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(handle.IsRunning());
    host->StopCoroutine(handle); // harmless twice
    // A default handle belongs to no coroutine; stopping it must be accepted too.
    CoroutineHandle empty;
    host->StopCoroutine(empty);
    EXPECT_FALSE(empty.IsRunning());
}

TEST_F(CoroutineTest, NestedCoroutineResumesItsParent) {
    Host* host = NewHost();
    Log log;
    CoroutineHandle handle = host->StartCoroutine(Parent(&log));
    EXPECT_EQ(log, (Log{"parent start", "child start"}));
    Run(Dt);
    // The child waits two frames, so the first one only moves it on to its second wait and logs
    // nothing.
    EXPECT_EQ(log.size(), 2u);
    Run(Dt);
    // In the second frame the child ends, the parent goes on in that same frame, and the second
    // child, with no frames to wait, runs from start to end inside the co_await.
    EXPECT_EQ(log, (Log{"parent start", "child start", "child end", "parent after child", "child start",
                        "child end", "parent end"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(CoroutineTest, StoppingAParentStopsItsChild) {
    Host* host = NewHost();
    Log log;
    CoroutineHandle handle = host->StartCoroutine(Parent(&log));
    host->StopAllCoroutines();
    Run(5 * Dt);
    EXPECT_EQ(log, (Log{"parent start", "child start"}));
    // The parent is suspended inside its child here, so a count of zero shows that neither was
    // left behind.
    EXPECT_EQ(runtime.Coroutines().RunningCount(), 0u);
}

TEST_F(CoroutineTest, ThrowingCoroutineIsLoggedAndOthersGoOn) {
    ScopedLogCapture capture;
    Host* host = NewHost("spinner");
    Log log;
    int ticks = 0;
    CoroutineHandle bad = host->StartCoroutine(Throwing(&log));
    host->StartCoroutine(Ticker(&ticks));
    Run(3 * Dt);
    // One tick at the start and one in each of three frames: the throw in the first frame costs
    // the ticker nothing.
    EXPECT_EQ(ticks, 4);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(
        capture->Contains(LogLevel::Exception, "Coroutine of 'spinner' runtime_error - routine failed"));
}

TEST_F(CoroutineTest, FrameAndEndOfFrameWaitsComeInTheirPhases) {
    Host* host = NewHost();
    Log log;
    host->log = &log;
    // Gets the host's first frame out of the way, so the log then holds only what the coroutine
    // and LateUpdate add.
    runtime.Frame(Dt);
    log.clear();
    host->StartCoroutine(Phases(&log));
    runtime.Frame(Dt);
    EXPECT_EQ(log, (Log{"started", "LateUpdate", "end of frame"}));
    log.clear();
    // A next-frame wait resumes before LateUpdate, while the end-of-frame wait above resumes after
    // it.
    runtime.Frame(Dt);
    EXPECT_EQ(log, (Log{"next frame", "LateUpdate"}));
}

TEST_F(CoroutineTest, WaitUntilAndWaitWhile) {
    Host* host = NewHost();
    Log log;
    bool flag = false;
    host->StartCoroutine(Until(&flag, &log));
    Run(3 * Dt);
    EXPECT_TRUE(log.empty());
    flag = true;
    // One frame passes the first wait and comes straight to WaitWhile, which holds because the
    // flag is still true.
    Run(Dt);
    EXPECT_EQ(log, (Log{"until"}));
    Run(3 * Dt);
    flag = false;
    Run(Dt);
    EXPECT_EQ(log, (Log{"until", "while"}));
}
