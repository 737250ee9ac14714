/*
 * Tests the life of a single voice from start to end: clips, loops, sequences with silences,
 * fades, pauses, and sources that are destroyed. Most tests register callbacks that append to a
 * shared event list, start a sound, advance frames and compare the order of what was noted. A
 * sound that ends by itself gives complete and then stop, while one that is stopped gives only
 * stop. Voices return to the group's pool afterwards, so several tests also check that nothing
 * carries over to the next sound.
 */
#include "audio/AudioStream.h"
#include "AudioWorld.h"
#include "audio/AudioSequenceStream.h"
#include "engine/core/CoroutineScheduler.h"

namespace {
using namespace Velvetine::Audio;
using Engine::LogLevel;

class AudioStreamTest : public AudioTest::AudioWorld {
protected:
    std::vector<std::string> events;
    // The callback keeps a copy of the text but only a pointer to the fixture, as the list it
    // writes to belongs to the test.
    Action Note(std::string what) {
        return [this, what] { events.push_back(what); };
    }
    // Both callbacks are registered before Start, so the list covers the sound from its very
    // beginning. Callbacks set earlier on the handler stay and come in addition.
    std::shared_ptr<PlayingSound> PlayNoted(AudioHandler& handler) {
        return handler.OnComplete(Note("complete")).OnStop(Note("stop")).Start();
    }
    std::shared_ptr<PlayingSound> PlayNoted(const std::shared_ptr<AudioHandler>& handler) {
        return PlayNoted(*handler);
    }
};

TEST_F(AudioStreamTest, ANonLoopingClipCompletesThenStopsOnce) {
    auto handle = PlayNoted(AudioControllerBase::Play({"a"}));
    auto stream = handle->stream;
    Run(0.5f);
    EXPECT_TRUE(events.empty()) << "the clip ends in the last frame's mix; it is noticed the frame after";
    EXPECT_TRUE(handle->IsPlaying());
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "stop"}));
    EXPECT_FALSE(handle->IsPlaying());
    EXPECT_FALSE(stream->busy);
    EXPECT_EQ(stream->GetClip(), nullptr);
    // A further second shows that the ended sound is not reported again.
    Run(1);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(AudioStreamTest, ALoopingClipCompletesAtTheEndOfThePassInWhichLoopingIsTurnedOff) {
    auto handle = PlayNoted(AudioControllerBase::Play({"a"})->Loop(true));
    Run(1.2f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(handle->Loop());
    handle->Loop(false); // 0.2 s into the third pass
    // 1.2 s are two passes of 0.5 s plus 0.2 s, so 0.3 s of the third pass remain. Turning the
    // loop off neither cuts the pass nor adds one, and the end is noticed one frame later, as for
    // a plain clip.
    Run(0.3f);
    EXPECT_TRUE(events.empty());
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "stop"}));
}

TEST_F(AudioStreamTest, WithoutManagedStopASoundStaysBusyUntilStopped) {
    auto handler = AudioControllerBase::Play({"b"});
    // With this off, the end of the clip is not acted upon: the 0.3 s clip has long run out after
    // a second, yet the voice stays taken until someone calls Stop.
    handler->managed_call_stop = false;
    auto handle = PlayNoted(handler);
    Run(1);
    EXPECT_TRUE(handle->IsPlaying());
    EXPECT_TRUE(events.empty());
    handle->Stop();
    EXPECT_EQ(events, (std::vector<std::string>{"stop"})) << "stopped, not completed";
    handle->Stop();
    // Neither a second Stop nor letting go of the stream may raise the stop callback again.
    handle->stream = nullptr;
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AudioStreamTest, StoppingAnIdleVoiceDoesNothing) {
    auto handle = PlayNoted(AudioControllerBase::Play({"b"}));
    auto stream = handle->stream;
    stream->Stop();
    stream->Stop();
    // Completing an idle voice must be as silent as stopping it; otherwise a complete would follow
    // the stop.
    stream->CompleteStream();
    EXPECT_EQ(events, (std::vector<std::string>{"stop"}));
}

TEST_F(AudioStreamTest, AFadeOutIsCutToTheTimeLeft) {
    auto handle = PlayNoted(AudioControllerBase::Play({"long"}));
    Run(1.5f);
    // The 2 s clip has 0.5 s left, so the fade asked for as 2 s runs in 0.5 s. After 0.25 s the
    // source is at 0.8 * 0.5 = 0.4; uncut, it would still be at 0.7.
    handle->Stop(2.f);
    Run(0.25f);
    EXPECT_NEAR(handle->stream->GetSource()->Volume(), 0.4f, 0.02f) << "halfway down in half the time left";
    Run(0.27f);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "stop") << "over as the clip runs out";
    EXPECT_FALSE(handle->IsPlaying());
}

TEST_F(AudioStreamTest, AFadeOutLowersTheVoiceButNotItsOwnVolume) {
    auto handle = AudioControllerBase::Play({"long"})->Loop(true).Start();
    auto stream = handle->stream;
    handle->Stop(1.f);
    Run(0.5f);
    EXPECT_NEAR(stream->GetSource()->Volume(), 0.4f, 0.02f) << "halfway from 0.8";
    // The fade is a factor of its own on the source and leaves the voice's volume alone.
    EXPECT_EQ(stream->Volume(), 1.f);
    Run(0.52f);
    EXPECT_FALSE(handle->IsPlaying());
    auto next = AudioControllerBase::Play({"b"})->Start();
    EXPECT_EQ(next->stream, stream) << "the pooled voice is reused";
    // The finished fade must not stay on the source, or the next sound on this voice would start
    // silent.
    EXPECT_FLOAT_EQ(stream->GetSource()->Volume(), 0.8f);
}

TEST_F(AudioStreamTest, PauseAndItsErrors) {
    auto handle = AudioControllerBase::Play({"long"})->Start();
    auto stream = handle->stream;
    handle->Pause(true);
    EXPECT_TRUE(handle->IsPaused());
    Run(0.5f);
    EXPECT_TRUE(handle->IsPlaying()) << "a paused sound is not finished";
    // The pause came before any frame, so the position has not moved at all.
    EXPECT_EQ(handle->Time(), 0.f);
    handle->Pause(false);
    Run(0.1f);
    EXPECT_NEAR(handle->Time(), 0.1f, 1e-3f);
    handle->Pause(true);
    handle->Stop();
    // Stopping also clears the pause, so the voice does not go back to the pool paused.
    EXPECT_FALSE(stream->paused);
    stream->Pause(true);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "AudioStream: Pause is called on non-playing AudioStream"));
}

TEST_F(AudioStreamTest, AStartTimeBeyondTheClipWrapsAround) {
    auto handle = AudioControllerBase::Play({"long"})->StartTime(7.5f).Start();
    // The clip is 2 s long: 7.5 s holds three whole passes, which leaves 1.5 s.
    EXPECT_NEAR(handle->Time(), 1.5f, 1e-4f);
    EXPECT_NEAR(handle->TimeLeft(), 0.5f, 1e-4f);
}

TEST_F(AudioStreamTest, TheExampleSequencePlaysWithItsSilences) {
    auto& audio = Engine::AudioSystem::Get();
    // Capture starts before the sound so that sample 0 of the recording is the start of the
    // sequence.
    audio.StartCapture();
    // Entries beginning with two bars are silences in seconds, and neighbours add up: 0.5 + 0.25 =
    // 0.75. The whole runs 0.5 + 0.75 + 0.3 + 1 = 2.55 s, so it is still busy at 2.5 s and over at
    // 2.6 s.
    auto handle = PlayNoted(AudioControllerBase::Play({"a", "||0.5", "||0.25", "b", "||1"}));
    ASSERT_TRUE(handle->IsSequence());
    Run(2.5f);
    EXPECT_TRUE(events.empty()) << "the trailing silence is still running";
    Run(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "stop"}));

    // Where sound was heard, in seconds: a for 0.5 s, 0.75 s of silence, b for 0.3 s, then silence.
    const auto out = audio.TakeCapture();
    std::vector<std::pair<double, double>> runs;
    bool inside = false;
    // The capture holds two interleaved channels at 48000 samples per second, so the loop covers
    // half the array and reads the first channel. Each change between zero and non-zero opens or
    // closes a run, which relies on the test clips having no zero samples inside.
    for (size_t i = 0; i < out.size() / 2; ++i) {
        const bool loud = out[2 * i] != 0.f;
        if (loud && !inside) runs.push_back({i / 48000.0, 0});
        if (!loud && inside) runs.back().second = i / 48000.0;
        inside = loud;
    }
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].first, 0.0, 1e-9);
    EXPECT_NEAR(runs[0].second, 0.5, 1e-9);
    // The silence may be off by up to one frame, while the lengths of the clips themselves are
    // exact.
    EXPECT_NEAR(runs[1].first - runs[0].second, 0.75, dt + 1e-6);
    EXPECT_NEAR(runs[1].second - runs[1].first, 0.3, 1e-9);
}

TEST_F(AudioStreamTest, IntervalsWithoutATrailingEntryAndASingleClipSequence) {
    auto clipA = AudioControllerBase::GetSound("a");
    auto clipB = AudioControllerBase::GetSound("b");
    const ClipPtr both[] = {clipA, clipB};
    // Each entry is the silence before the clip at the same place: none before the first, 0.75 s
    // before the second. A silence at the end would need a third entry.
    auto two = PlayNoted(AudioControllerBase::Play(both)->Intervals(std::vector<float>{0, 0.75f}));
    // The two clips and the silence, with 0.01 s extra for each clip.
    Run(0.5f + 0.01f + 0.75f + 0.3f + 0.01f);
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "stop"})) << "no silence after the last clip";

    events.clear();
    auto one = PlayNoted(AudioControllerBase::Play({clipB})->Intervals(std::vector<float>{0.5f}));
    // An interval is enough to make a sequence out of a single clip, because something has to time
    // the silence before it.
    EXPECT_TRUE(one->IsSequence());
    Run(0.45f);
    EXPECT_FALSE(one->stream->GetSource()->IsPlaying()) << "half a second of silence first";
    Run(0.1f);
    EXPECT_TRUE(one->stream->GetSource()->IsPlaying());
    EXPECT_EQ(one->Clip(), clipB);
}

TEST_F(AudioStreamTest, ALoopingSequenceStartsOverUntilStopped) {
    auto handle = PlayNoted(AudioControllerBase::Play({"b", "||0.1"})->Loop(true));
    // One pass is 0.3 s of clip and 0.1 s of silence, so several passes have gone by without a
    // complete or a stop.
    Run(1.5f);
    EXPECT_TRUE(handle->IsPlaying());
    EXPECT_TRUE(events.empty());
    handle->Loop(false);
    // Longer than one pass, so whichever pass was running when the loop was turned off has reached
    // its end.
    Run(0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "stop"}));
}

TEST_F(AudioStreamTest, CallbackExceptionsAreLoggedAndGoNoFurther) {
    auto handle = AudioControllerBase::Play({"b"})
                      ->OnComplete([] { throw std::runtime_error("boom"); })
                      .OnStop([] { throw std::logic_error("bang"); })
                      .OnStop(Note("later stop"))
                      .Start();
    Run(0.4f);
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "Audio On Complete runtime_error - boom"));
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "Audio On Stop logic_error - bang"));
    // A throwing complete callback does not prevent the stop callbacks, and a throwing stop
    // callback does not prevent the one registered after it. The voice is released all the same.
    EXPECT_EQ(events, (std::vector<std::string>{"later stop"}));
    EXPECT_FALSE(handle->IsPlaying());
}

TEST_F(AudioStreamTest, AStopCallbackMayStartASoundOnTheSameVoice) {
    std::shared_ptr<PlayingSound> next;
    auto first =
        AudioControllerBase::Play({"b"})->OnStop([&] { next = AudioController::PlaySound("a"); }).Start();
    auto voice = first->stream;
    first->Stop();
    ASSERT_TRUE(next && next->IsPlaying());
    // The voice has to be idle before its stop callbacks run; otherwise the pool would see it as
    // busy and hand out another one.
    EXPECT_EQ(next->stream, voice);
    EXPECT_FALSE(first->IsPlaying()) << "the old handle never comes back to life";
    // Stopping the old handle again must not reach the new sound, although both were given the
    // same voice.
    first->Stop();
    EXPECT_TRUE(next->IsPlaying());
}

// A group keeps the voices of its busiest moment for the rest of the run; the ones it does not use
// must not cost a frame routine each, and a voice taken up again is watched as the first time.
TEST_F(AudioStreamTest, IdlePooledVoicesKeepNoWatcherAndAreWatchedAgainWhenReused) {
    auto group = AudioController::GetGroup(StreamGroup::FX);
    Frame();
    // The runtime may have routines of its own, so the watchers are counted relative to this
    // number.
    const size_t quiet = runtime->Coroutines().RunningCount();
    std::vector<std::shared_ptr<PlayingSound>> peak;
    for (int i = 0; i < 3; ++i)
        peak.push_back(AudioController::PlaySound("long"));
    ASSERT_EQ(group->elements.size(), 3u);
    EXPECT_EQ(runtime->Coroutines().RunningCount(), quiet + 3) << "one watcher per playing voice";
    for (auto& handle : peak)
        handle->Stop();
    // A stopped voice's watcher is given a frame to end before the routines are counted again.
    Frame();
    EXPECT_EQ(runtime->Coroutines().RunningCount(), quiet) << "stopped voices let their watchers go";
    EXPECT_EQ(group->elements.size(), 3u) << "the pool itself is kept";

    // Reused: ends by itself, and a stop callback that plays on the very same voice is watched too.
    std::shared_ptr<PlayingSound> next;
    // This stop callback is registered before the ones PlayNoted adds, so the new sound takes the
    // voice while the old sound's remaining stop callback is still to come.
    auto first = PlayNoted(AudioControllerBase::Play({"a"})->OnStop(
        [&] { next = AudioControllerBase::Play({"b"})->OnComplete(Note("next complete")).Start(); }));
    EXPECT_EQ(first->stream, group->elements[0]);
    Run(0.5f);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "stop"}));
    ASSERT_TRUE(next && next->IsPlaying());
    EXPECT_EQ(next->stream, group->elements[0]);
    // The second clip ends by itself after 0.3 s plus the frame in which it is noticed. Without a
    // new watcher its complete would be missing here.
    Run(0.3f);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "stop", "next complete"}));
    EXPECT_FALSE(next->IsPlaying());
    Frame();
    EXPECT_EQ(runtime->Coroutines().RunningCount(), quiet);
    EXPECT_EQ(group->elements.size(), 3u) << "one sound after another takes no new voice";
}

TEST_F(AudioStreamTest, ACallersOwnSourceJoinsThePoolOnlyWhileItPlays) {
    auto* own = runtime->GetScene().CreateGameObject("Own")->AddComponent<Engine::AudioSource>();
    auto group = AudioController::GetGroup(StreamGroup::FX);
    const size_t pool = group->elements.size();
    auto handle = PlayNoted(AudioControllerBase::Play({"b"}));
    handle->Stop();
    events.clear();
    // The sound before this has already made the pool hold a voice, and the ones after it are
    // stopped one by one and reuse it, so the number stays a valid base for the checks below.
    const size_t pooled = group->elements.size();
    auto custom = PlayNoted(AudioControllerBase::Play({"b"}));
    custom->Stop();
    auto onOwn = PlayNoted(AudioControllerBase::Play({"a"}));
    onOwn->Stop();
    events.clear();
    (void)pool;

    auto mine = AudioControllerBase::Play({"a"})->OnStop(Note("stop")).Start(own);
    ASSERT_TRUE(mine->IsPlaying());
    EXPECT_EQ(mine->stream->GetSource(), own);
    Engine::AudioSource* reported = nullptr;
    EXPECT_TRUE(mine->TryGetSource(reported));
    EXPECT_EQ(reported, own);
    EXPECT_EQ(group->elements.size(), pooled + 1);
    // The pooled voice is idle at this point, so asking for an empty one finds it and does not
    // grow the group.
    EXPECT_NE(group->GetEmpty()->GetSource(), own) << "never handed out by the pool";
    Run(0.6f);
    EXPECT_EQ(events, (std::vector<std::string>{"stop"}));
    // Once the sound has ended, the caller's source leaves the group again, unlike a pooled voice,
    // which stays.
    EXPECT_EQ(group->elements.size(), pooled);

    auto pooledHandle = AudioController::PlaySound("b");
    // A pooled voice is not given out: the call returns false and also clears the pointer, which
    // still held the caller's source.
    EXPECT_FALSE(pooledHandle->TryGetSource(reported));
    EXPECT_EQ(reported, nullptr);
}

TEST_F(AudioStreamTest, ASourceDestroyedUnderAPlayingSoundStillStopsCleanly) {
    auto* own = runtime->GetScene().CreateGameObject("Own")->AddComponent<Engine::AudioSource>();
    auto handle = PlayNoted(AudioControllerBase::Play({"long"}));
    auto mine = AudioControllerBase::Play({"long"})->OnComplete(Note("own complete")).Start(own);
    // The source disappears under the sound without a Stop. The stream must notice this by itself,
    // and the unrelated sound on the pooled voice must go on.
    runtime->GetScene().DestroyImmediate(own->GetGameObject());
    EXPECT_EQ(mine->stream->GetName(), "source is missing");
    Run(0.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"own complete"})) << "a lost source counts as finished";
    EXPECT_TRUE(handle->IsPlaying());

    auto stream = handle->stream;
    runtime->GetScene().DestroyImmediate(stream->GetSource()->GetGameObject());
    stream->Pause(true);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "AudioStream: Pause is called on null AudioSource"));
    // Even without a source, Stop has to raise the callback and clear the busy mark, or the
    // sound's owner would wait for an end that does not come.
    handle->Stop();
    EXPECT_EQ(events.back(), "stop");
    EXPECT_FALSE(stream->busy);
    stream->Play(*AudioControllerBase::Play({"a"}), true);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "AudioStream: Play is called on null AudioSource"));
}

TEST_F(AudioStreamTest, AVoiceMutedByItselfStaysMutedThroughGroupMutes) {
    auto self = AudioController::PlaySound("long");
    auto other = AudioController::PlaySound("long");
    self->Mute(true);
    AudioController::MuteStreams(StreamGroup::FX, true);
    // The voice's own mute is kept apart from the group's. Lifting the group mute frees the other
    // voice, but this one keeps what was set on it.
    AudioController::MuteStreams(StreamGroup::FX, false);
    EXPECT_TRUE(self->Mute());
    EXPECT_FALSE(other->Mute());
}

} // namespace
