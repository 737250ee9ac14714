/*
 * Plays sounds through the engine without a sound card and checks where each source stands after a
 * known amount of time. Most tests go through the fixture: a headless runtime is stepped in fixed
 * frames, each step moves the voices behind the sources, and the source then reports its position
 * and state. The mixer test works below that level and compares two ways of moving a voice. The
 * last test asks for a real device that cannot be opened. Headless mode, listener settings and
 * time scale are process-wide, and the headless flag must be chosen before the runtime is built.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace {
using Engine::AudioClip;
using Engine::AudioSource;

// Offers one source on one object in a running scene. The source pointer is borrowed from the
// scene and must not be used once the runtime is reset.
class AudioSourceTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine::Runtime> runtime;
    AudioSource* source = nullptr;

    void SetUp() override {
        Engine::Application::SetHeadless(true);
        runtime = std::make_unique<Engine::Runtime>();
        source = runtime->GetScene().CreateGameObject("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override { runtime.reset(); }
    // A mono clip at the mixer rate whose samples count up, so every position is recognisable.
    static std::shared_ptr<AudioClip> Ramp(float seconds) {
        // The values climb from 0 to 0.999 and start again every 1000 frames, so frame 2500 holds
        // 0.5.
        const size_t n = static_cast<size_t>(seconds * Engine::kMixerSampleRate);
        std::vector<float> s(n);
        for (size_t i = 0; i < n; ++i)
            s[i] = static_cast<float>(i % 1000) / 1000.f;
        return AudioClip::Create("ramp", std::move(s), 1, Engine::kMixerSampleRate);
    }
    // Steps the runtime in whole frames: 0.25 s at 0.01 s makes 25 calls. Rounding matters because
    // the float quotient can land just under a whole number, and truncation would lose a frame.
    void Run(float seconds, float dt = 0.01f) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i)
            runtime->Frame(dt);
    }
};

TEST_F(AudioSourceTest, TheVirtualDeviceEndsAClipAfterItsLengthOfRealTime) {
    source->SetClip(Ramp(0.5f));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Run(0.25f);
    EXPECT_NEAR(source->Time(), 0.25f, 1e-4f);
    // 25 and 24 frames leave the clip 0.01 s short of its end, so the single frame that follows is
    // the one that must stop it.
    Run(0.24f);
    EXPECT_TRUE(source->IsPlaying());
    Run(0.01f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.f) << "a clip that ended is back at its start";
    EXPECT_FALSE(Engine::AudioSystem::Get().HasDevice());
}

TEST_F(AudioSourceTest, TheTimeScaleDoesNotSlowSound) {
    // At scale zero game time stands still, so the clip can end only if sound follows the unscaled
    // frame time.
    Engine::Time::SetTimeScale(0);
    source->SetClip(Ramp(0.2f));
    source->Play();
    Run(0.2f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PitchTwoHalvesTheLengthAndNegativePitchPlaysBackwards) {
    source->SetClip(Ramp(1.0f));
    source->SetPitch(2);
    source->Play();
    Run(0.49f);
    EXPECT_TRUE(source->IsPlaying());
    // Pitch multiplies the speed: 0.49 s of real time covers 0.98 s of the clip, and the next 0.01
    // s covers the remaining 0.02 s.
    EXPECT_NEAR(source->Time(), 0.98f, 1e-3f);
    Run(0.01f);
    EXPECT_FALSE(source->IsPlaying());

    // The ended clip is back at position 0, where nothing lies behind it. Playing backwards must
    // therefore begin at the clip's end, which gives 1 - 0.25 = 0.75.
    source->SetPitch(-1);
    source->Play();
    Run(0.25f);
    EXPECT_NEAR(source->Time(), 0.75f, 1e-3f);
}

TEST_F(AudioSourceTest, LoopingWrapsAndPausesHoldThePosition) {
    source->SetClip(Ramp(0.3f));
    source->SetLoop(true);
    source->Play();
    Run(0.4f);
    EXPECT_TRUE(source->IsPlaying());
    // 0.4 s into a loop of 0.3 s is 0.1 s into the second pass.
    EXPECT_NEAR(source->Time(), 0.1f, 1e-3f);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    Run(0.5f);
    EXPECT_NEAR(source->Time(), 0.1f, 1e-3f);
    source->UnPause();
    Run(0.05f);
    EXPECT_NEAR(source->Time(), 0.15f, 1e-3f);

    // Stop clears more than Pause does: the position returns to 0 and no pause remains to be
    // lifted.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->IsPaused());
    EXPECT_EQ(source->Time(), 0.f);
}

TEST_F(AudioSourceTest, TheListenerPauseHoldsAllButSourcesThatIgnoreIt) {
    auto* other = runtime->GetScene().CreateGameObject("Other")->AddComponent<AudioSource>();
    source->SetClip(Ramp(1));
    other->SetClip(Ramp(1));
    other->SetIgnoreListenerPause(true);
    source->Play();
    other->Play();
    // Set after both Play calls but before the first frame, so the held source has not moved and
    // its time must be exactly 0.
    Engine::AudioListener::SetPause(true);
    Run(0.3f);
    EXPECT_TRUE(source->IsPlaying()) << "the global pause is not the source's own pause";
    EXPECT_EQ(source->Time(), 0.f);
    EXPECT_NEAR(other->Time(), 0.3f, 1e-3f);
    // The pause is static and belongs to no single source, so it is lifted here; the held source
    // then goes on from 0.
    Engine::AudioListener::SetPause(false);
    Run(0.1f);
    EXPECT_NEAR(source->Time(), 0.1f, 1e-3f);
}

TEST_F(AudioSourceTest, TimeSetBeforePlayIsWherePlayStarts) {
    source->SetClip(Ramp(1));
    source->SetTime(0.6f);
    source->Play();
    Run(0.1f);
    EXPECT_NEAR(source->Time(), 0.7f, 1e-3f);
    // The clip is one second long, and a position of 5 s set during play is brought back to its
    // end.
    source->SetTime(5.f);
    EXPECT_NEAR(source->Time(), 1.f, 1e-3f) << "clamped to the clip";
}

TEST_F(AudioSourceTest, TheMixOutputIsEveryGainTimesTheSamples) {
    auto& audio = Engine::AudioSystem::Get();
    auto clip = Ramp(0.1f);
    auto bus = Engine::AudioMixerGroup::Create("Effects");
    bus->SetVolume(0.5f);
    Engine::AudioListener::SetVolume(0.8f);
    source->SetClip(clip);
    source->SetVolume(0.5f);
    source->SetOutputAudioMixerGroup(bus);
    auto* second = runtime->GetScene().CreateGameObject("Second")->AddComponent<AudioSource>();
    second->SetClip(clip);
    // Plays the same clip at the same moment, so if muting let it through, the samples below would
    // come out too large.
    second->SetMute(true);
    source->Play();
    second->Play();
    // Capture begins before the first frame runs, so output index 0 is clip frame 0. Five steps of
    // 0.01 s give 5 * 480 = 2400 stereo frames.
    audio.StartCapture();
    Run(0.05f);
    const std::vector<float> out = audio.TakeCapture();
    ASSERT_EQ(out.size(), 2400u * 2);
    for (size_t i = 0; i < 2400; ++i) {
        // Source, group and listener gains multiply to 0.5 * 0.5 * 0.8 = 0.2. Clip frame 500 holds
        // 0.5, so 0.1 is expected in both channels: a mono clip reaches left and right at the same
        // level.
        const float expected = clip->Data()[i] * 0.5f * 0.5f * 0.8f;
        ASSERT_NEAR(out[2 * i], expected, 1e-6f) << i;
        ASSERT_NEAR(out[2 * i + 1], expected, 1e-6f) << i;
    }
}

TEST_F(AudioSourceTest, ADestroyedSourceFreesItsVoice) {
    auto mixer = Engine::AudioSystem::Get().Mixer();
    // The fixture's own source already holds a voice, so the test compares with this count and not
    // with zero.
    const size_t before = mixer->VoiceCount();
    auto* go = runtime->GetScene().CreateGameObject("Temporary");
    go->AddComponent<AudioSource>();
    // The voice exists as soon as the component is added, with no clip set and nothing played.
    EXPECT_EQ(mixer->VoiceCount(), before + 1);
    runtime->GetScene().DestroyImmediate(go);
    EXPECT_EQ(mixer->VoiceCount(), before);
}

} // namespace

namespace {
// Nobody hears a headless run: its voices only move on, and they must end and wrap exactly where
// mixing them would have, whatever the pitch, loop, start or buffer size.
TEST(AudioMixerTest, AdvancingMovesVoicesExactlyAsMixingDoes) {
    // One way of playing a clip. Positions are in seconds here but frames in the mixer: a start of
    // 0.0001 s is frame 4.8, and 1000 frames in blocks of 300 end 100 frames into the fourth
    // block.
    struct Case {
        size_t clipFrames;
        bool loop;
        float pitch;
        double startSeconds;
        int block;
    };
    const Case cases[] = {
        {1000, false, 1.f, 0.0, 300},          // ends inside a buffer
        {900, false, 1.f, 0.0, 300},           // ends with a buffer
        {600, true, 1.f, 0.0, 300},            // wraps with a buffer
        {700, true, 1.f, 0.0, 1024},           // wraps more than once per buffer
        {48000, true, 1.f, 0.25, 1024},        // starts part way
        {5000, false, 1.f, 0.0001, 480},       // from a fraction of a frame
        {5000, true, 1.5f, 0.0, 512},          // faster
        {5000, true, -1.f, 0.0, 512},          // backwards
        {3000, false, 1.f, 3000.0 / 48000, 7}, // starts at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipFrames << " frames, loop " << c.loop << ", pitch " << c.pitch
                                        << ", start " << c.startSeconds << ", blocks of " << c.block);
        auto clip =
            AudioClip::Create("c", std::vector<float>(c.clipFrames, 0.1f), 1, Engine::kMixerSampleRate);
        // Two separate mixers get the same clip, settings and start, so the way of moving on is
        // the one difference between them.
        Engine::AudioMixer advanced, mixed;
        Engine::AudioMixer::Settings settings;
        settings.loop = c.loop;
        settings.pitch = c.pitch;
        const auto a = advanced.CreateVoice(), m = mixed.CreateVoice();
        advanced.SetSettings(a, settings);
        mixed.SetSettings(m, settings);
        advanced.Play(a, clip, c.startSeconds);
        mixed.Play(m, clip, c.startSeconds);
        std::vector<float> out(static_cast<size_t>(c.block) * Engine::kMixerChannels);
        // Forty blocks are enough to reach an end or a wrap in each case. The longest clip starts
        // at frame 12000 and moves 40960 frames, which passes 48000 and comes round to 4960.
        for (int i = 0; i < 40; ++i) {
            advanced.Advance(c.block);
            mixed.Render(out.data(), c.block);
            const auto x = advanced.GetState(a), y = mixed.GetState(m);
            ASSERT_EQ(x.playing, y.playing) << "after buffer " << i;
            // Compared exactly, without a tolerance, since a small difference per block would add
            // up over a long run.
            ASSERT_EQ(x.time, y.time) << "after buffer " << i;
        }
    }
}

TEST(AudioDeviceTest, AWindowWithoutAnAudioDeviceRunsSilentAndSaysSoOnce) {
    Engine::ScopedLogCapture log;
    Engine::Application::SetHeadless(false);
    // The variable must be set before the runtime starts its audio. SDL finds no driver of this
    // name, so opening a device fails on any machine.
    setenv("SDL_AUDIODRIVER", "no_such_audio_driver", 1);
    // Each pass builds and destroys its own runtime while the log capture outlives both, so two
    // messages in total mean one per runtime and not one per process.
    for (int run = 0; run < 2; ++run) {
        Engine::Runtime runtime;
        auto* source = runtime.GetScene().CreateGameObject("Speaker")->AddComponent<Engine::AudioSource>();
        EXPECT_FALSE(Engine::AudioSystem::Get().HasDevice());
        source->SetClip(
            AudioClip::Create("beep", std::vector<float>(4800, 0.1f), 1, Engine::kMixerSampleRate));
        source->Play();
        for (int i = 0; i < 10; ++i)
            runtime.Frame(0.01f);
        EXPECT_FALSE(source->IsPlaying()) << "the virtual device still moves the sound on";
    }
    // The environment and the headless flag outlast this test, so both are put back for whatever
    // runs next in the process.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(log->Count("Audio: no audio device"), 2u) << "once in each run";
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "running silent"));
    Engine::Application::SetHeadless(true);
}
} // namespace
