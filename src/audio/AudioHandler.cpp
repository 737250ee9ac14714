/*
 * Collects the settings for a sound, then starts it on a voice of its group and keeps the
 * resulting PlayingSound. Until the start, setters store values in the handler. While the sound
 * plays, volume, loop, pitch, mixer group and callbacks go straight to it, whereas group,
 * duplicates, intervals, pause and start time are refused with a warning. Start picks between
 * joining a running duplicate and taking a new voice; Playing, StartPhrase and Seconds all go
 * through it when nothing is playing yet.
 */
#include "audio/AudioHandler.h"

#include <cmath>

#include "audio/AudioControllerBase.h"
#include "audio/AudioStream.h"
#include "audio/AudioStreamContainer.h"
#include "audio/PlayingSound.h"
#include "audio/Utils.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Velvetine::Audio {
namespace {
// Each action has its own try block, so one that throws is logged and the rest still run.
void RunGuarded(const ActionList& actions, const char* prefix) {
    for (const Action& action : actions.Items()) {
        try {
            action();
        } catch (...) {
            Utils::LogCurrentException(prefix);
        }
    }
}
} // namespace

bool AudioHandler::isSoundStarted() const {
    return playingSound && playingSound->IsPlaying();
}

// Tests the live state, not whether Start was ever called: once the sound has ended, settings can
// be changed again for another start.
bool AudioHandler::RefuseAfterStart(const char* label) const {
    if (!isSoundStarted()) return false;
    Engine::Debug::LogWarning(std::string(log_prefix) + ChangedAfterStart + label + ChangedAfterStartEnd);
    return true;
}

AudioHandler& AudioHandler::Group(int index) {
    if (!RefuseAfterStart("Group")) stream_group_id = index;
    return *this;
}
AudioHandler& AudioHandler::AllowDuplicate(bool allowed) {
    if (!RefuseAfterStart("AllowDuplicate")) duplicates_allowed = allowed;
    return *this;
}
AudioHandler& AudioHandler::Intervals(std::optional<std::vector<float>> values) {
    if (!RefuseAfterStart("Intervals")) intervals = std::move(values);
    return *this;
}
// Adds position by position and keeps the existing length: {1, 2} plus {0.5, 0.5, 3} gives {1.5,
// 2.5}. Without stored intervals the values are copied whole.
AudioHandler& AudioHandler::AddIntervals(std::span<const float> values) {
    if (RefuseAfterStart("Intervals") || values.empty()) return *this;
    if (intervals) {
        for (size_t i = 0; i < intervals->size() && i < values.size(); ++i)
            (*intervals)[i] += values[i];
    } else {
        intervals = std::vector<float>(values.begin(), values.end());
    }
    return *this;
}
AudioHandler& AudioHandler::IgnorePause(bool ignore) {
    if (!RefuseAfterStart("Ignore Pause")) ignore_pause = ignore;
    return *this;
}
AudioHandler& AudioHandler::StartTime(float time) {
    if (!RefuseAfterStart("StartTime")) start_time = time;
    return *this;
}

// A negative volume means full volume, 1; zero stays zero.
AudioHandler& AudioHandler::Volume(float value) {
    if (value < 0) value = 1;
    if (isSoundStarted())
        playingSound->Volume(value);
    else
        volume = value;
    return *this;
}
AudioHandler& AudioHandler::Loop(bool value) {
    if (isSoundStarted())
        playingSound->Loop(value);
    else
        loop = value;
    return *this;
}
AudioHandler& AudioHandler::Pitch(float value) {
    if (isSoundStarted())
        playingSound->Pitch(value);
    else
        pitch = value;
    return *this;
}
AudioHandler& AudioHandler::MixerGroup(std::shared_ptr<Engine::AudioMixerGroup> group) {
    if (isSoundStarted())
        playingSound->MixerGroup(std::move(group));
    else
        mixer_group = std::move(group);
    return *this;
}
AudioHandler& AudioHandler::OnComplete(Action callback) {
    if (isSoundStarted())
        playingSound->OnComplete(std::move(callback));
    else
        complete_action.Add(std::move(callback));
    return *this;
}
AudioHandler& AudioHandler::OnStop(Action callback) {
    if (isSoundStarted())
        playingSound->OnStop(std::move(callback));
    else
        stop_action.Add(std::move(callback));
    return *this;
}

std::shared_ptr<PlayingSound> AudioHandler::Start(Engine::AudioSource* source) {
    // With nothing to play, the callbacks run at once, so code waiting for the end is not left
    // hanging. The caller gets a fresh PlayingSound, not null.
    if (audio_clips.Empty()) {
        RunGuarded(complete_action, AudioStream::CompleteLogPrefix);
        RunGuarded(stop_action, AudioStream::StopLogPrefix);
        playingSound = MakePooled<PlayingSound>();
        return playingSound;
    }
    std::shared_ptr<AudioStreamContainer> group = AudioControllerBase::GetGroup(stream_group_id);
    if (!group) {
        playingSound = MakePooled<PlayingSound>();
        return playingSound;
    }
    // The first clip whose name is already playing in the group decides: that sound takes over the
    // callbacks and is returned, and no other clip of this handler is started.
    if (!duplicates_allowed) {
        for (size_t i = 0; i < audio_clips.Size(); ++i) {
            const ClipPtr& clip = audio_clips[i];
            if (!clip) continue;
            if (auto running = group->GetPlaying(clip->Name())) {
                for (const Action& a : complete_action.Items())
                    running->OnComplete(a);
                for (const Action& a : stop_action.Items())
                    running->OnStop(a);
                playingSound = running;
                return running;
            }
        }
    }
    // Must come before a voice is taken, otherwise the release would also reach the new sound.
    if (group->Solo()) group->Release();

    // A caller's source is used only while it is alive; otherwise the group supplies a voice.
    std::shared_ptr<AudioStream> voice =
        source && source->IsAlive() ? AudioStream::Create(source, group, true) : group->GetEmpty();
    if (!voice) {
        playingSound = MakePooled<PlayingSound>();
        return playingSound;
    }
    // A single clip with even one interval counts as a sequence, because the pause has to be timed
    // as well.
    const bool sequence = audio_clips.Size() > 1 || (intervals && !intervals->empty());
    playingSound = voice->Play(*this, !sequence);
    // Cleared only after Play has received this handler, since the callbacks must still be there
    // for it to read.
    complete_action.Clear();
    return playingSound;
}

std::shared_ptr<PlayingSound> AudioHandler::Playing() {
    return isSoundStarted() ? playingSound : Start();
}

// A muted group returns null before the animation is switched on, so nothing is left animating
// without a sound to end it.
std::shared_ptr<PlayingSound> AudioHandler::StartPhrase(std::function<void(bool)> animation_action) {
    if (!isSoundStarted()) stream_group_id = AudioGroupSettings::VOICE;
    if (auto group = AudioControllerBase::GetGroup(stream_group_id); group && group->IsMuted())
        return nullptr;
    if (animation_action) {
        animation_action(true);
        // Registered before Start because an empty handler completes inside Start; the animation
        // then still gets true first and false after.
        OnComplete([animation_action] { animation_action(false); });
    }
    return isSoundStarted() ? playingSound : Start();
}

// Clips of 2 and 3 seconds with intervals {0.5, 1}, pitch 1 and a 0.02 second frame give 2.52 +
// 4.02 = 6.54. An empty clip passes its interval on to the next one, and the sign of the pitch
// does not matter.
float AudioHandler::CalculateFullLength() const {
    float total = 0, pending = 0;
    const float frame = Engine::Time::DeltaTime();
    for (size_t i = 0; i < audio_clips.Size(); ++i) {
        if (intervals && i < intervals->size()) pending += (*intervals)[i];
        if (const ClipPtr& clip = audio_clips[i]) {
            total += pending + clip->Length() / std::abs(pitch) + frame;
            pending = 0;
        }
    }
    return total + pending;
}

std::string AudioHandler::GetFirstClipName() const {
    if (audio_clips.Empty() || !audio_clips[0]) return NoClipName;
    return audio_clips[0]->Name();
}

// Asking for the time starts the sound if it is not playing. A running sound gives its time left,
// a new one its length, and one that failed to start gives 0.
float AudioHandler::Seconds() {
    if (isSoundStarted()) return playingSound->TimeLeft();
    auto started = Start();
    return started && started->IsPlaying() ? started->Length() : 0.f;
}

namespace AudioHandlerExtensions {
// These functions only forward to the handler's own setters, so the same limits apply once the
// sound has started.
AudioHandler& SetGroup(AudioHandler& handler, StreamGroup group) {
    return handler.Group(static_cast<int>(group));
}
AudioHandler& Group(AudioHandler& handler, StreamGroup group) {
    return handler.Group(static_cast<int>(group));
}
AudioHandler& SetVolume(AudioHandler& handler, float volume) {
    return handler.Volume(volume);
}
AudioHandler& SetLoop(AudioHandler& handler, bool loop) {
    return handler.Loop(loop);
}
AudioHandler& SetPitch(AudioHandler& handler, float pitch) {
    return handler.Pitch(pitch);
}
AudioHandler& SetIgnorePause(AudioHandler& handler, bool ignore_pause) {
    return handler.IgnorePause(ignore_pause);
}
AudioHandler& SetIntervals(AudioHandler& handler, std::optional<std::vector<float>> intervals) {
    return handler.Intervals(std::move(intervals));
}
AudioHandler& SetMixerGroup(AudioHandler& handler, std::shared_ptr<Engine::AudioMixerGroup> mixer_group) {
    return handler.MixerGroup(std::move(mixer_group));
}
} // namespace AudioHandlerExtensions

} // namespace Velvetine::Audio
