/*
 * Follows a sound through the static audio controllers: a name or clip becomes a handler, the
 * handler is started in a group, and a voice of that group plays it. The tests look at both ends
 * of that path, at the handles and stored settings on one side and at the sources, the log and the
 * mixed samples on the other. Group volumes and mutes are state shared by all sounds of a group,
 * and they outlive a restart only through storage. That is why several tests write the stored
 * keys, or restart, before they ask for a group again.
 */
#include <algorithm>

#include "AudioWorld.h"
#include "engine/audio/AudioListener.h"

namespace {
using namespace Velvetine::Audio;
using Engine::LogLevel;
using VelvetineCore::StorageModule;

class AudioFacadeTest : public AudioTest::AudioWorld {
protected:
    // Counts voices in use, not handles, since two handles can share one voice.
    static int BusyVoices(StreamGroup group) {
        int n = 0;
        for (auto& s : AudioController::GetGroup(group)->elements)
            n += s->busy ? 1 : 0;
        return n;
    }
    // A handler without intervals reads as an empty list, so it can be compared like any other.
    static std::vector<float> Intervals(const std::shared_ptr<AudioHandler>& h) {
        return h->intervals.value_or(std::vector<float>{});
    }
    static std::vector<std::string> ClipNames(const std::shared_ptr<AudioHandler>& h) {
        std::vector<std::string> names;
        for (size_t i = 0; i < h->audio_clips.Size(); ++i)
            names.push_back(h->audio_clips[i]->Name());
        return names;
    }
};

TEST_F(AudioFacadeTest, GroupsStartAtTheirDefaultsAndLoudnessIsVolumeTimesGroupTimesMultiplier) {
    auto fx = AudioController::PlaySound("a");
    auto music = AudioController::PlayMusic("music", 0.6f);
    ASSERT_TRUE(fx->IsPlaying());
    ASSERT_TRUE(music->IsPlaying());
    // Group volume starts at 1, so the multipliers show directly: 1 x 1 x 0.8 for effects and 0.6
    // x 1 x 0.3 = 0.18 for music.
    EXPECT_FLOAT_EQ(fx->stream->GetSource()->Volume(), 0.8f);
    EXPECT_FLOAT_EQ(music->stream->GetSource()->Volume(), 0.18f);
    for (int i = 0; i < 3; ++i) {
        auto group = AudioControllerBase::GetGroup(i);
        EXPECT_EQ(group->Volume(), 1.f);
        EXPECT_FALSE(group->IsMuted());
        // Built in place: GCC 12 misreads a chain of + on a literal (-Wrestrict) in Release.
        std::string name = "[";
        name.append(AudioGroupSettings::GetDefaultNameGroup(i)).append("] AudioSources");
        EXPECT_EQ(group->src_parent->Name(), name);
        // The sources' parent has to be persistent, or a scene change would take the voices with
        // it.
        EXPECT_TRUE(runtime->GetScene().IsPersistent(group->src_parent.Get()));
    }
    EXPECT_FALSE(AudioController::GetGroupSoloMode(StreamGroup::FX));
    EXPECT_TRUE(AudioController::GetGroupSoloMode(StreamGroup::MUSIC));
    // An id without a group still gets a printable name.
    EXPECT_EQ(AudioGroupSettings::GetDefaultNameGroup(7), "Id 7");

    // A playing sound follows its group's volume.
    AudioController::SetStreamsVolume(StreamGroup::FX, 0.5f);
    EXPECT_FLOAT_EQ(fx->stream->GetSource()->Volume(), 0.4f);
}

TEST_F(AudioFacadeTest, OnlyAStoredOneMutesAGroup) {
    // Any stored value but 1 counts as not muted, and so does a missing key, as for FX here. The
    // values are written before the first group is asked for.
    StorageModule::SetValue<int32_t>("mutedMUSIC", 2);
    StorageModule::SetValue<int32_t>("mutedVOICE", 1);
    StorageModule::SetValue<float>("volumeFX", 0.25f);
    EXPECT_FALSE(AudioController::GetGroup(StreamGroup::MUSIC)->IsMuted());
    EXPECT_TRUE(AudioController::GetGroup(StreamGroup::VOICE)->IsMuted());
    EXPECT_FALSE(AudioController::GetGroup(StreamGroup::FX)->IsMuted());
    EXPECT_EQ(AudioController::GetGroupVolume(StreamGroup::FX), 0.25f);
    // Picked up by a voice when it starts playing.
    EXPECT_FLOAT_EQ(AudioController::PlaySound("a")->stream->GetSource()->Volume(), 0.25f * 0.8f);
    EXPECT_TRUE(AudioController::PlaySound("b", StreamGroup::VOICE)->Mute());
}

TEST_F(AudioFacadeTest, MutingPersistsOnlyWhenAskedTo) {
    // The second argument decides whether the mute is stored; Restart then shows what storage
    // alone brings back.
    AudioControllerBase::MuteAllStreams(true, false);
    EXPECT_FALSE(AudioControllerBase::IsEnabledSounds());
    Restart();
    EXPECT_TRUE(AudioControllerBase::IsEnabledSounds());

    AudioControllerBase::MuteAllStreams(true, true);
    Restart();
    EXPECT_FALSE(AudioControllerBase::IsEnabledSounds());
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(StorageModule::GetValue<int32_t>("mutedFX", -1), 1);

    AudioControllerBase::EnableSounds(true, true);
    Restart();
    EXPECT_TRUE(AudioControllerBase::IsEnabledSounds());
    // Enabling stores 0 and does not remove the key.
    EXPECT_EQ(StorageModule::GetValue<int32_t>("mutedMUSIC", -1), 0);
}

TEST_F(AudioFacadeTest, SoundsAreEnabledWhileAnyGroupIsUnmuted) {
    AudioController::MuteStreams(StreamGroup::FX, true);
    AudioController::MuteStreams(StreamGroup::VOICE, true);
    // Music is still unmuted, and one such group is enough.
    EXPECT_TRUE(AudioControllerBase::IsEnabledSounds());
    AudioController::MuteStreams(StreamGroup::MUSIC, true);
    EXPECT_FALSE(AudioControllerBase::IsEnabledSounds());
    auto playing = AudioController::PlaySound("a");
    EXPECT_TRUE(playing->stream->GetSource()->Mute()) << "a muted group starts its sounds muted";
    // Unmuting has to reach sources that are already playing, not just sounds started later.
    AudioControllerBase::MuteAllStreams(false);
    EXPECT_FALSE(playing->stream->GetSource()->Mute());
}

TEST_F(AudioFacadeTest, SoundsVolumeLeavesMusicAlone) {
    // Covers the FX and VOICE groups only; true asks for the value to be stored.
    AudioControllerBase::SetSoundsVolume(0.5f, true);
    EXPECT_EQ(StorageModule::GetValue<float>("volumeFX", -1), 0.5f);
    EXPECT_EQ(StorageModule::GetValue<float>("volumeVOICE", -1), 0.5f);
    EXPECT_FALSE(StorageModule::HasKey("volumeMUSIC"));
    EXPECT_EQ(AudioController::GetGroupVolume(StreamGroup::MUSIC), 1.f);
    AudioControllerBase::SetMusicVolume(0.3f);
    EXPECT_EQ(AudioController::GetGroupVolume(StreamGroup::MUSIC), 0.3f);
    EXPECT_FALSE(StorageModule::HasKey("volumeMUSIC")) << "not saved unless asked";
    // This volume lands on the listener, where the calls above change the groups.
    AudioControllerBase::SetVolume(0.7f);
    EXPECT_EQ(Engine::AudioListener::Volume(), 0.7f);
}

TEST_F(AudioFacadeTest, MusicRequestedTwicePlaysOnceAndANewMusicReplacesIt) {
    auto first = AudioControllerBase::PlayMusic("music", 0.6f);
    // Lets the position move on, so that a restart of the music would show as a time near 0.
    Run(0.3f);
    auto second = AudioControllerBase::PlayMusic("music", 0.6f);
    ASSERT_TRUE(second->IsPlaying());
    // The second request gets its own handle on the voice that is already playing.
    EXPECT_EQ(second->stream, first->stream);
    EXPECT_NEAR(second->Time(), 0.3f, 0.011f) << "not restarted";
    EXPECT_EQ(BusyVoices(StreamGroup::MUSIC), 1);
    EXPECT_TRUE(second->Loop());

    auto other = AudioControllerBase::PlayMusic("other_music");
    // Both handles stop together, because they share the one voice that was replaced.
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_TRUE(other->IsPlaying());
    EXPECT_EQ(BusyVoices(StreamGroup::MUSIC), 1);

    // Music with no clip plays nothing and leaves the current music on.
    auto missing = AudioControllerBase::PlayMusic("no_such_music");
    EXPECT_FALSE(missing->IsPlaying());
    EXPECT_TRUE(other->IsPlaying());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "LocalizationManager: Sound [no_such_music] not found!"));
}

TEST_F(AudioFacadeTest, NameSequencesTurnPauseTokensIntoIntervals) {
    struct Case {
        const char* label;
        std::vector<std::string> names;
        std::vector<std::string> clips;
        std::vector<float> intervals;
    };
    // Each interval is the wait before the clip at the same index, and pauses in a row add up. In
    // the first case a waits 0, b waits 0.5 + 0.25 = 0.75, and the closing pause adds an entry of
    // 1 with no clip behind it. A pause that is not a finite number counts as nothing and adds no
    // entry.
    const Case cases[] = {
        {"example", {"a", "||0.5", "||0.25", "b", "||1"}, {"a", "b"}, {0, 0.75f, 1}},
        {"leading pause", {"||1", "a"}, {"a"}, {1}},
        {"unparsable pause", {"a", "||soon"}, {"a"}, {0}},
        {"infinite pause", {"a", "||inf", "b"}, {"a", "b"}, {0, 0}},
        {"not-a-number pause", {"a", "||nan", "||-INFINITY"}, {"a"}, {0}},
        {"missing name carries its pause", {"||0.5", "nope", "b"}, {"b"}, {0.5f}},
        {"letter case", {"GO_DOWN", "go_down"}, {"Go_Down", "Go_Down"}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Play only prepares the handler; no sound is started here.
        auto handler = AudioControllerBase::Play(c.names);
        EXPECT_EQ(ClipNames(handler), c.clips);
        EXPECT_EQ(Intervals(handler), c.intervals);
    }
    // By case: 2 + 1 + 1 + 2 + 1 + 2 + 2, with the name that has no clip included.
    EXPECT_EQ(log->Count("go to find sound"), 11u) << "every name that is not a pause";
    EXPECT_EQ(log->Count("____Go_Down"), 2u);

    log->Clear();
    auto none = AudioControllerBase::Play({"||1", "||2"});
    EXPECT_TRUE(none->audio_clips.Empty());
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "AudioController: No sound was found for a queue! Sound Names: ||1, ||2"));

    // One name is looked up as it is, pause prefix and all.
    log->Clear();
    EXPECT_TRUE(AudioControllerBase::Play({"||1"})->audio_clips.Empty());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "LocalizationManager: Sound [||1] not found!"));
}

TEST_F(AudioFacadeTest, AnIntervalIsAddedToTheTokensOfANameSequence) {
    Frame(); // the full length counts one frame step per clip
    auto playing = AudioController::PlaySound({"a", "||0.25", "b"}, StreamGroup::FX, 0.5f);
    ASSERT_TRUE(playing->IsPlaying());
    EXPECT_TRUE(playing->IsSequence());
    // [0, 0.25] plus [0.5, 0.5, 0.5] element by element.
    EXPECT_FLOAT_EQ(playing->Length(), 0.5f + 0.5f + 0.75f + 0.3f + 2 * dt);
}

TEST_F(AudioFacadeTest, EmptyRequestsLogAndFinishAtOnce) {
    int completed = 0, stopped = 0;
    // The span's type chooses between the overloads for names and for clips, which bare empty
    // braces would leave open.
    auto names = AudioControllerBase::Play(std::span<const std::string_view>{});
    EXPECT_TRUE(
        log->Contains(LogLevel::Error, "AudioController: ArgumentNull - Audio clip names can not be empty!"));
    auto clips = AudioControllerBase::Play(std::span<const ClipPtr>{});
    EXPECT_TRUE(
        log->Contains(LogLevel::Error, "AudioController: ArgumentNull - AudioClips can not be empty!"));
    // The callbacks must be attached before Start, since an empty request completes and stops
    // inside that call, with no frame run.
    names
        ->OnComplete([&] {
            EXPECT_EQ(stopped, 0) << "completion first";
            ++completed;
        })
        .OnStop([&] { ++stopped; });
    auto handle = names->Start();
    EXPECT_FALSE(handle->IsPlaying());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(clips->Start()->IsPlaying());

    log->Clear();
    EXPECT_FALSE(AudioController::PlaySound("nope")->IsPlaying());
    // One error only: the failed lookup is not reported a second time when the empty handler
    // starts.
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "LocalizationManager: Sound [nope] not found!"));
}

TEST_F(AudioFacadeTest, StopSoundCountsAcrossGroupsIgnoringLetterCase) {
    AudioController::PlaySound("a");
    AudioController::PlaySound("a");
    AudioController::PlaySound("a", StreamGroup::VOICE);
    AudioController::PlaySound("b");
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("A"));
    EXPECT_TRUE(AudioController::IsSoundPlaying("a", StreamGroup::VOICE));
    EXPECT_FALSE(AudioController::IsSoundPlaying("b", StreamGroup::VOICE));
    // An empty name matches no sound, so it does not act as a wildcard.
    EXPECT_EQ(AudioControllerBase::StopSound(""), 0);
    // Two voices in FX and one in VOICE.
    EXPECT_EQ(AudioControllerBase::StopSound("A"), 3);
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("a"));
    // The sound b plays in FX, so asking VOICE stops nothing and leaves it for the next call.
    EXPECT_EQ(AudioController::StopSound("b", StreamGroup::VOICE), 0);
    EXPECT_EQ(AudioController::StopSound("B", StreamGroup::FX), 1);
}

TEST_F(AudioFacadeTest, ReleaseCanLeaveTheMusicPlaying) {
    auto music = AudioControllerBase::PlayMusic("music");
    auto fx = AudioController::PlaySound("long");
    auto voice = AudioControllerBase::PlayVoice("long", -5);
    EXPECT_EQ(voice->Volume(), 1.f) << "a negative volume means 1";
    // A scene transition ends effects and voices but spares the music; Release with false ends the
    // music too.
    AudioControllerBase::OnSceneTransitionStart();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_FALSE(voice->IsPlaying());
    AudioControllerBase::Release(false);
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(AudioFacadeTest, AGroupOutsideTheArrayIsLoggedAndPlaysNothing) {
    // Valid ids are 0 to 2. The range error is logged and turned into a null group, not thrown to
    // the caller.
    EXPECT_EQ(AudioControllerBase::GetGroup(3), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "Audio Groups are not initialized! out_of_range - "));
    int callbacks = 0;
    auto handle = AudioControllerBase::Play({"a"})->Group(-1).OnStop([&] { ++callbacks; }).Start();
    EXPECT_FALSE(handle->IsPlaying());
    // Unlike an empty request, a start in a group that does not exist never calls OnStop, so
    // callers can't count on it for cleanup.
    EXPECT_EQ(callbacks, 0);
}

TEST_F(AudioFacadeTest, TheGlobalPauseHoldsSoundsThatDoNotIgnoreIt) {
    EXPECT_FALSE(AudioControllerBase::IsPaused());
    auto held = AudioController::PlaySound("long");
    auto free = AudioControllerBase::Play({"long"})->IgnorePause(true).Start();
    AudioControllerBase::Pause(true);
    EXPECT_TRUE(AudioControllerBase::IsPaused());
    Run(0.2f);
    // Paused before its first frame, so the time is still exactly 0.
    EXPECT_EQ(held->Time(), 0.f);
    EXPECT_NEAR(free->Time(), 0.2f, 1e-3f);
    EXPECT_TRUE(free->IgnoreListenerPause());
    AudioControllerBase::Pause(false);
    Run(0.1f);
    // Goes on from where it was held: 0.1, not the 0.3 that has passed since it was started.
    EXPECT_NEAR(held->Time(), 0.1f, 1e-3f);
}

TEST_F(AudioFacadeTest, TheMixerPlaysAnEffectAtItsVolumeTimesTheGroupMultiplier) {
    auto& audio = Engine::AudioSystem::Get();
    auto clip = AudioControllerBase::GetSound("b");
    ASSERT_TRUE(clip);
    // Capture starts before the sound, so the first captured frame lines up with the clip's first
    // sample.
    audio.StartCapture();
    AudioController::PlaySound(clip, StreamGroup::FX, 0.5f);
    Run(0.1f);
    const auto out = audio.TakeCapture();
    // 0.1 seconds at 48000 frames a second, with two interleaved channels; the loop checks the
    // even entries, which are the first channel.
    ASSERT_EQ(out.size(), 4800u * 2);
    for (size_t i = 0; i < 4800; ++i)
        ASSERT_NEAR(out[2 * i], clip->Data()[i] * 0.5f * 0.8f, 1e-6f) << i;
    // Guards against a silent clip matching silent output in the loop above: 0.5 level x 0.5
    // volume x 0.8 multiplier = 0.2.
    EXPECT_NEAR(out[100], 0.5f * 0.4f, 1e-4f) << "the clip's level is 0.5";
}

} // namespace
