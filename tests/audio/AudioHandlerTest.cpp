/*
 * Tests the handler that collects options before a sound starts, and the handle that controls it
 * afterwards. AudioControllerBase::Play gives a handler, options are chained on it, and Start
 * returns the handle bound to a pooled voice, while AudioController::PlaySound gives a handle
 * directly. Some options are fixed at the start and others reach the running sound. Several tests
 * then let the sound end and check that the old handle no longer touches a voice that has since
 * gone to another sound.
 */
#include "AudioWorld.h"
#include "audio/CoroutineHandler.h"

namespace {
using namespace Velvetine::Audio;
using Engine::LogLevel;

class AudioHandlerTest : public AudioTest::AudioWorld {};

TEST_F(AudioHandlerTest, BeforeStartOptionsWarnAfterStartAndKeepTheirValue) {
    auto handler = AudioControllerBase::Play({"long"});
    // A negative volume does not get through: the handler is left at 1.
    EXPECT_EQ(handler->Volume(-3).volume, 1.f);
    handler->Start();
    ASSERT_TRUE(handler->isSoundStarted());
    struct Case {
        const char* label;
        std::function<void(AudioHandler&)> change;
    };
    // Declared outside the table because the lambda captures it by reference and passes it on; it
    // has to live until the loop has run.
    const float more[] = {1};
    const Case cases[] = {
        {"Group", [](AudioHandler& h) { h.Group(2); }},
        {"AllowDuplicate", [](AudioHandler& h) { h.AllowDuplicate(false); }},
        {"Intervals", [](AudioHandler& h) { h.Intervals(std::vector<float>{1}); }},
        {"Intervals", [&](AudioHandler& h) { h.AddIntervals(more); }},
        {"Ignore Pause", [](AudioHandler& h) { h.IgnorePause(true); }},
        {"StartTime", [](AudioHandler& h) { h.StartTime(1); }},
    };
    for (const Case& c : cases) {
        // Two cases share the label Intervals, so without clearing, the second would pass on the
        // warning left by the first.
        log->Clear();
        c.change(*handler);
        EXPECT_TRUE(log->Contains(LogLevel::Warning, std::string("AudioController: Can't be changed ") +
                                                         c.label + " after start"))
            << c.label;
    }
    // The values from before the start are still in place: group 0, which is the FX group queried
    // below, rather than the 2 that was asked for.
    EXPECT_EQ(handler->stream_group_id, 0);
    EXPECT_TRUE(handler->duplicates_allowed);
    EXPECT_FALSE(handler->intervals.has_value());
    EXPECT_TRUE(AudioController::IsSoundPlaying("long", StreamGroup::FX));

    // Live options reach the running sound.
    handler->Volume(0.5f).Loop(true).Pitch(2);
    EXPECT_EQ(handler->playingSound->Volume(), 0.5f);
    EXPECT_TRUE(handler->playingSound->Loop());
    EXPECT_EQ(handler->playingSound->stream->Pitch(), 2.f);
    // Converting the handler to float gives the playing length at the current pitch: 2 s / 2 = 1
    // s.
    EXPECT_NEAR(static_cast<float>(*handler), 1.f, 1e-3f) << "a 2 s clip at pitch 2";
    Run(0.5f);
    // Time counts in clip seconds and TimeLeft in listening seconds. After 0.5 s at pitch 2 the
    // position is 1 s, and the remaining (2 - 1) / 2 gives 0.5 s.
    EXPECT_NEAR(handler->playingSound->Time(), 1.f, 1e-3f);
    EXPECT_NEAR(handler->playingSound->TimeLeft(), 0.5f, 1e-3f)
        << "the second left of the clip, played twice as fast";
}

TEST_F(AudioHandlerTest, AddIntervalsAddsWhereBothHaveEntries) {
    AudioHandler handler;
    const float none[] = {0};
    // The array needs one element to be valid C++, so the span is cut to length 0. Adding nothing
    // must not create an interval list.
    handler.AddIntervals(std::span<const float>(none, 0));
    EXPECT_FALSE(handler.intervals.has_value());
    const float first[] = {0, 0.5f};
    handler.AddIntervals(first);
    const float ones[] = {1, 1, 1};
    handler.AddIntervals(ones);
    // The first call sets the list and the second adds entry by entry: 0 + 1 and 0.5 + 1. The
    // third 1 has no partner and is dropped.
    EXPECT_EQ(*handler.intervals, (std::vector<float>{1, 1.5f}));
}

TEST_F(AudioHandlerTest, TheFullLengthCountsSilencesClipsAtPitchAndAFramePerClip) {
    Frame();
    auto one = AudioClip("one", 1.f);
    AudioHandler handler(ClipArray{one, nullptr, one});
    // The length uses the size of the pitch and not its sign, so each one second clip counts as
    // 0.5 s. With the silences this gives 1.35 s, plus one frame for each of the two clips present
    // and none for the missing one.
    handler.Pitch(-2).Intervals(std::vector<float>{0.25f, 0.1f, 0, 5});
    // The 0.1 before the missing clip carries over to the third; the trailing 5 is not counted.
    EXPECT_FLOAT_EQ(handler.CalculateFullLength(), 0.25f + 0.5f + 0.1f + 0.5f + 2 * dt);
    AudioHandler two(ClipArray{one, one});
    // The list is shorter than the clips, and the second clip then simply has no silence before
    // it.
    two.Pitch(-2).Intervals(std::vector<float>{0.25f});
    EXPECT_FLOAT_EQ(two.CalculateFullLength(), 0.25f + 0.5f + 0.5f + 2 * dt);
    EXPECT_EQ(AudioHandler().GetFirstClipName(), "NULL");
    // Only the first entry is looked at: a missing first clip gives the placeholder name even
    // though a clip follows it.
    EXPECT_EQ(AudioHandler(ClipArray{nullptr, one}).GetFirstClipName(), "NULL");
    EXPECT_EQ(handler.GetFirstClipName(), "one");
}

TEST_F(AudioHandlerTest, AnotherRequestOfAPlayingClipWithoutDuplicatesJoinsIt) {
    int firstStops = 0, joinedCompletes = 0, joinedStops = 0;
    auto first = AudioControllerBase::Play({"a"})->OnStop([&] { ++firstStops; }).Start();
    Run(0.2f);
    auto joined = AudioControllerBase::Play({"a"})
                      ->AllowDuplicate(false)
                      .OnComplete([&] { ++joinedCompletes; })
                      .OnStop([&] { ++joinedStops; })
                      .Start();
    // The request that forbids duplicates starts nothing new. It gets a handle of its own on the
    // stream that is already playing, so its callbacks are separate from those of the first.
    EXPECT_EQ(joined->stream, first->stream);
    EXPECT_NE(joined, first);
    // The clip lasts 0.5 s and 0.2 s are already gone, so both handles end here, each calling its
    // callbacks once. Joining did not restart the clip, or it would still be playing.
    Run(0.31f);
    EXPECT_EQ(firstStops, 1);
    EXPECT_EQ(joinedCompletes, 1);
    EXPECT_EQ(joinedStops, 1);
    EXPECT_FALSE(joined->IsPlaying());
}

TEST_F(AudioHandlerTest, AnOverHandleAnswersDefaultsAndRunsNewCallbacksAtOnce) {
    Engine::Debug::SetDevelopmentBuild(true);
    auto handle = AudioController::PlaySound("b");
    handle->Stop();
    log->Clear();
    int ran = 0;
    // The sound is over and will raise no further event, so the callbacks are run on registration
    // instead of being kept for a moment that would not come.
    handle->OnComplete([&] { ++ran; }).OnStop([&] { ++ran; });
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(handle->Volume(), 1.f);
    EXPECT_EQ(handle->Time(), 0.f);
    EXPECT_EQ(handle->TimeLeft(), 0.f);
    EXPECT_FALSE(handle->Loop());
    EXPECT_EQ(handle->Clip(), nullptr);
    EXPECT_FALSE(handle->IsSequence());
    // One warning for each of the six reads above.
    EXPECT_GE(log->Count("AudioController: Can not access the stream because it is already completed!"), 6u);

    log->Clear();
    auto never = std::make_shared<PlayingSound>();
    EXPECT_EQ(never->Volume(), 1.f);
    EXPECT_EQ(log->CountLevel(LogLevel::Warning), 0u) << "a handle that never played does not warn";
    // The switch is static state, so it is turned off again for whatever runs next.
    Engine::Debug::SetDevelopmentBuild(false);
}

TEST_F(AudioHandlerTest, AHandleLetsGoOfItsVoiceWhenTheVoiceIsReused) {
    auto old = AudioController::PlaySound("b");
    auto voice = old->stream;
    Run(0.35f);
    EXPECT_FALSE(old->IsPlaying());
    // The handle has to drop the voice when the sound ends. Otherwise the calls on it below would
    // change the volume of the new sound and stop it.
    EXPECT_EQ(old->stream, nullptr);
    auto now = AudioController::PlaySound("long");
    EXPECT_EQ(now->stream, voice);
    old->Volume(0.1f).Stop();
    EXPECT_TRUE(now->IsPlaying());
    EXPECT_EQ(voice->Volume(), 1.f);
}

TEST_F(AudioHandlerTest, AHandleIsOnlyReusedOnceNobodyHoldsIt) {
    // Handles come from a pool: one still held is never handed out again, over many later sounds.
    auto held = AudioController::PlaySound("b");
    Run(0.35f);
    ASSERT_FALSE(held->IsPlaying());
    // Each round drops its own handle at the end, which gives the pool something to reuse, while
    // held keeps its reference throughout. Running frames only in some rounds mixes reuse within
    // one frame with reuse after a few.
    for (int i = 0; i < 20; ++i) {
        auto next = AudioController::PlaySound(i % 2 ? "b" : "long");
        EXPECT_NE(next.get(), held.get());
        EXPECT_TRUE(next->IsPlaying());
        if (i % 3 == 0) Run(0.05f);
        next->Stop();
    }
    auto last = AudioController::PlaySound("long");
    // If the held object had been recycled for the last sound, these two calls would lower and
    // stop it.
    held->Volume(0.1f).Stop();
    EXPECT_FALSE(held->IsPlaying());
    EXPECT_TRUE(last->IsPlaying()) << "the old handle reaches no sound of today";
    EXPECT_EQ(last->Volume(), 1.f);
}

TEST_F(AudioHandlerTest, APhraseAnimatesUntilItCompletesByItself) {
    std::vector<bool> talking;
    auto phrase = AudioControllerBase::Play({"b"});
    auto handle = phrase->StartPhrase([&](bool on) { talking.push_back(on); });
    ASSERT_TRUE(handle && handle->IsPlaying());
    // StartPhrase chooses the voice group by itself; the handler was not given one.
    EXPECT_EQ(phrase->stream_group_id, AudioGroupSettings::VOICE);
    EXPECT_EQ(talking, std::vector<bool>{true});
    Run(0.4f);
    EXPECT_EQ(talking, (std::vector<bool>{true, false}));

    talking.clear();
    auto stopped = AudioControllerBase::Play({"b"})->StartPhrase([&](bool on) { talking.push_back(on); });
    stopped->Stop();
    EXPECT_EQ(talking, std::vector<bool>{true}) << "a stopped phrase never hears false";

    AudioController::MuteStreams(StreamGroup::VOICE, true);
    talking.clear();
    // In a muted voice group the phrase does not start: the result is null and the callback is not
    // called even with true, so callers must check the handle.
    EXPECT_EQ(AudioControllerBase::Play({"b"})->StartPhrase([&](bool on) { talking.push_back(on); }),
              nullptr);
    EXPECT_TRUE(talking.empty());
}

TEST_F(AudioHandlerTest, WaitConditionsEndWithTheSound) {
    auto handle = AudioController::PlaySound("b");
    auto untilEnd = std::make_shared<WaitForEndAudio>(handle->stream);
    // Without a stream there is nothing to wait for, so the condition is over at once.
    auto idle = std::make_shared<WaitForEndAudio>(nullptr);
    EXPECT_FALSE(idle->KeepWaiting());
    int woke = 0;
    CoroutineHandler::Start(
        Instruction::Condition(untilEnd), [&] { ++woke; }, false);
    // A handle is itself a wait condition, so a coroutine can wait on it without the wrapper used
    // above.
    CoroutineHandler::Start(
        Instruction::Condition(handle), [&] { ++woke; }, false);
    Run(0.2f);
    EXPECT_EQ(woke, 0);
    EXPECT_TRUE(untilEnd->KeepWaiting());
    // The clip lasts 0.3 s: both coroutines still wait at 0.2 s and have woken by 0.4 s.
    Run(0.2f);
    EXPECT_EQ(woke, 2);
    EXPECT_FALSE(untilEnd->KeepWaiting());
}

} // namespace
