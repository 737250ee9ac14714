/*
 * Runs a voice from start to release. Play copies a request's options and callbacks onto the
 * source, then either plays one clip, watched by a routine that polls for its end, or hands over
 * to a sequence. A natural end goes through CompleteStream, a requested one through Stop, at once
 * or after a fade, and CompleteStream finishes in Stop too. The busy flag ties these together:
 * Stop ignores an idle voice, so the first call to arrive does the teardown. Callback lists are
 * moved out before they run, because a callback may call back into the same voice.
 */
#include "audio/AudioStream.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/AudioControllerBase.h"
#include "audio/AudioHandler.h"
#include "audio/AudioSequenceStream.h"
#include "audio/AudioStreamContainer.h"
#include "audio/CoroutineHandler.h"
#include "audio/PlayingSound.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Velvetine::Audio {
namespace {
// Answers the target itself once it is within reach, so the fade's exact comparison can succeed:
// from 0.5 towards 0 with a step of 0.2 gives 0.3, then 0.1, then exactly 0.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
} // namespace

bool WaitForEndAudioSource::IsPlaying(const Engine::AudioSource* source) {
    if (!source) return false;
    return source->IsPlaying() || source->IsPaused() || source->Time() != 0.f;
}

std::shared_ptr<AudioStream> AudioStream::Create(Engine::AudioSource* src,
                                                 const std::shared_ptr<AudioStreamContainer>& container,
                                                 bool custom_source) {
    // The constructor is private, which rules out make_shared. The voice must be owned by a shared
    // pointer before Play, Stop or CompleteStream, since they call shared_from_this.
    std::shared_ptr<AudioStream> stream(new AudioStream());
    stream->src = src;
    if (src) src->SetPlayOnAwake(false);
    stream->container = container;
    stream->custom_source = custom_source;
    if (container) container->BindStream(stream);
    return stream;
}

AudioStream::~AudioStream() {
    // Routines that point at this voice must not outlive it.
    CoroutineHandler::Kill(sound_stop_monitor);
    CoroutineHandler::Kill(smooth_voume_change_action);
    // The run takes its own shared pointer to the sequence, so dropping sequence_playing alone
    // would not end it.
    if (sequence_playing) sequence_playing->StopCoroutine();
}

// A voice without a group plays at its own volume, unscaled.
float AudioStream::GroupFactor() const {
    auto group = container.lock();
    return group ? group->VolumeMultiplierForStreams() : 1.f;
}

bool AudioStream::GroupMuted() const {
    auto group = container.lock();
    return group && group->IsMuted();
}

// The voice should be idle: nothing here ends a fade or sequence that is still running. With no
// source it logs and answers a handle made without a voice, leaving the voice's state untouched.
std::shared_ptr<PlayingSound> AudioStream::Play(AudioHandler& handler, bool firstOnly) {
    auto self = shared_from_this();
    Engine::AudioSource* source = src.Get();
    if (!source) {
        Engine::Debug::LogError(std::string(log_prefix) + PlayOnNullSource);
        return MakePooled<PlayingSound>();
    }
    _onComplete.Assign(handler.complete_action);
    _onStop.Assign(handler.stop_action);

    source->SetIgnoreListenerPause(handler.ignore_pause);
    source->SetOutputAudioMixerGroup(handler.mixer_group);
    source->SetPitch(handler.pitch);
    source->SetMute(GroupMuted());
    // Voices are reused, so the mute and pause state of the previous sound is cleared here.
    mute_self = false;
    paused = false;
    // Set before anything starts, because a sequence may act at once and CompleteStream and Stop
    // do nothing on a voice that is not busy.
    busy = true;
    SetVolume(handler.volume);

    if (firstOnly) {
        source->SetLoop(handler.loop);
        const ClipPtr clip = handler.audio_clips.Empty() ? nullptr : handler.audio_clips[0];
        source->SetClip(clip);
        const float length = clip ? clip->Length() : 0.f;
        // A start beyond the end wraps around: 7.5 in a 3 second clip begins at 1.5. The length
        // check keeps fmod from dividing by zero.
        source->SetTime(handler.start_time > 0 && length > 0 ? std::fmod(handler.start_time, length) : 0.f);
        source->Play();
        // A looping sound has no end to watch for; SetLoop(false) arms the watcher later if
        // looping is switched off.
        if (!handler.loop && handler.managed_call_stop) StartSoundStopMonitor();
    } else {
        // Looping belongs to the sequence here; a looping source would repeat one clip and never
        // let the next begin.
        source->SetLoop(false);
        source->SetTime(0);
        auto sequence = AudioSequenceStream::Create(self, handler);
        // Stored before the start, so a run that ends at once is found and cleared by Stop. The
        // local pointer keeps the sequence alive until Start returns.
        sequence_playing = sequence;
        sequence->Start(sequence);
    }
    return MakePooled<PlayingSound>(self);
}

void AudioStream::Stop() {
    if (!busy) return;
    // Leaving the group or running a callback may drop the last other owner, so the voice holds
    // itself until the end.
    auto self = shared_from_this();
    if (!smooth_voume_change_action.Empty()) {
        CoroutineHandler::Kill(smooth_voume_change_action);
        smooth_voume_change_action = {};
    }
    if (sequence_playing) {
        sequence_playing->StopCoroutine();
        sequence_playing.reset();
    }
    // A caller's own source leaves the group with its sound, while a pooled voice stays listed for
    // reuse.
    if (custom_source) {
        if (auto group = container.lock()) group->UnbindStream(this);
        container.reset();
    }
    // Only disarms the watcher, since this call may come from inside that very routine through
    // CompleteStream.
    KillSoundStopMonitor();
    paused = false;
    busy = false;
    if (Engine::AudioSource* source = src.Get()) {
        source->Stop();
        source->SetClip(nullptr);
    } else {
        AudioControllerBase::LogMessage(StopOnNullSource);
    }
    if (_onStop.Empty()) return;
    // The outermost run uses the shared list. A callback that stops this voice again arrives with
    // depth 1 and gets a local list, because _running is still being walked.
    if (_runDepth == 0) {
        _onStop.TakeInto(_running);
        ++_runDepth;
        _running.Run(StopLogPrefix);
        --_runDepth;
        _running.Clear();
    } else {
        CallbackList nested;
        _onStop.TakeInto(nested);
        nested.Run(StopLogPrefix);
    }
}

void AudioStream::Stop(float fade_duration) {
    if (fade_duration <= 0) {
        Stop();
        return;
    }
    if (!busy) return;
    CoroutineHandler::Kill(smooth_voume_change_action);
    // The routine runs its callback only while it holds this voice, so a plain pointer is safe, and
    // small enough for the callback to keep inline (no allocation per fade).
    smooth_voume_change_action =
        CoroutineHandler::Start(SmoothVolumeAction(weak_from_this(), fade_duration, 0.f, [this] { Stop(); }));
}

// Completion callbacks run while the voice is still busy, then Stop runs the stop callbacks, so a
// natural end triggers both. If a completion callback already stopped the voice, the last call
// finds it idle.
void AudioStream::CompleteStream() {
    auto self = shared_from_this();
    if (busy && !_onComplete.Empty()) {
        if (_runDepth == 0) {
            _onComplete.TakeInto(_running);
            ++_runDepth;
            _running.Run(CompleteLogPrefix);
            --_runDepth;
            _running.Clear();
        } else {
            CallbackList nested;
            _onComplete.TakeInto(nested);
            nested.Run(CompleteLogPrefix);
        }
    }
    Stop();
}

void AudioStream::Pause(bool pause) {
    Engine::AudioSource* source = src.Get();
    if (!source) {
        Engine::Debug::LogError(std::string(log_prefix) + PauseOnNullSource);
        return;
    }
    if (!busy) {
        Engine::Debug::LogError(std::string(log_prefix) + PauseOnIdle);
        return;
    }
    // Pauses do not nest: one resume undoes any number of pause calls.
    if (pause == paused) return;
    paused = pause;
    if (pause)
        source->Pause();
    else
        source->UnPause();
}

void AudioStream::SetVolume(float volume) {
    volume_self = volume;
    if (Engine::AudioSource* source = src.Get()) source->SetVolume(volume * GroupFactor());
}

bool AudioStream::Mute() const {
    const Engine::AudioSource* source = src.Get();
    return source && source->Mute();
}

void AudioStream::SetMute(bool mute) {
    mute_self = mute;
    // Lifting the voice's own mute leaves it silent while the group is muted.
    if (Engine::AudioSource* source = src.Get()) source->SetMute(mute || GroupMuted());
}

bool AudioStream::Loop() const {
    if (sequence_playing) return sequence_playing->loop;
    const Engine::AudioSource* source = src.Get();
    return source && source->Loop();
}

void AudioStream::SetLoop(bool loop) {
    Engine::AudioSource* source = src.Get();
    if (!busy) {
        if (source) source->SetLoop(loop);
        return;
    }
    // The sequence reads its own flag; the source stays non-looping.
    if (sequence_playing) {
        sequence_playing->loop = loop;
        return;
    }
    if (source) source->SetLoop(loop);
    if (!loop)
        StartSoundStopMonitor();
    else
        KillSoundStopMonitor();
}

float AudioStream::Pitch() const {
    const Engine::AudioSource* source = src.Get();
    return source ? source->Pitch() : 1.f;
}
void AudioStream::SetPitch(float pitch) {
    if (Engine::AudioSource* source = src.Get()) source->SetPitch(pitch);
}
float AudioStream::Time() const {
    const Engine::AudioSource* source = src.Get();
    return source ? source->Time() : 0.f;
}
void AudioStream::SetTime(float time) {
    if (Engine::AudioSource* source = src.Get()) source->SetTime(time);
}
std::shared_ptr<Engine::AudioMixerGroup> AudioStream::OutputMixerGroup() const {
    const Engine::AudioSource* source = src.Get();
    return source ? source->OutputAudioMixerGroup() : nullptr;
}
void AudioStream::SetOutputMixerGroup(std::shared_ptr<Engine::AudioMixerGroup> group) {
    if (Engine::AudioSource* source = src.Get()) source->SetOutputAudioMixerGroup(std::move(group));
}
bool AudioStream::IgnoreListenerPause() const {
    const Engine::AudioSource* source = src.Get();
    return source && source->IgnoreListenerPause();
}

float AudioStream::Length() const {
    if (sequence_playing) return sequence_playing->length;
    ClipPtr clip = GetClip();
    if (!clip) return 0.f;
    return clip->Length() / std::abs(Pitch());
}

// A 10 second clip at position 4 has 3 seconds left at pitch 2, and 2 seconds at pitch -2. For a
// sequence this covers only the clip now on the source.
float AudioStream::TimeLeft() const {
    if (!busy) return 0.f;
    ClipPtr clip = GetClip();
    if (!clip) return 0.f;
    // The part of the clip still to play, in real seconds at the current pitch (backwards when negative).
    const float pitch = Pitch();
    // At pitch 0 the position never moves, so the end is never reached; tested before the division
    // below.
    if (pitch == 0.f) return std::numeric_limits<float>::infinity();
    const float remaining = pitch > 0 ? clip->Length() - Time() : Time();
    return std::max(0.f, remaining / std::abs(pitch));
}

// Adds to the counter rather than setting it, so one counter can be passed over many voices. An
// empty name matches any busy voice.
void AudioStream::IsPlaying(std::string_view snd_name, int& counter) const {
    if (busy && (snd_name.empty() || GetClipName() == snd_name)) ++counter;
}

ClipPtr AudioStream::GetClip() const {
    const Engine::AudioSource* source = src.Get();
    return source ? source->Clip() : nullptr;
}

std::string_view AudioStream::GetClipName() const {
    const Engine::AudioSource* source = src.Get();
    if (!source || !source->Clip()) return {};
    return source->Clip()->Name();
}

std::string AudioStream::GetName() const {
    const Engine::AudioSource* source = src.Get();
    return source ? source->GetGameObject()->Name() : std::string(MissingSourceName);
}

void AudioStream::StartSoundStopMonitor() {
    if (_monitorArmed) return;
    _monitorArmed = true;
    // A watcher that has not yet seen its last sound's stop goes on with this one; otherwise a new
    // one starts (its frame comes from the routine pool, not the heap).
    if (!sound_stop_monitor.IsRunning())
        sound_stop_monitor = CoroutineHandler::Start(MonitorLoop(weak_from_this(), this));
}

void AudioStream::KillSoundStopMonitor() {
    _monitorArmed = false;
}

Engine::Coroutine AudioStream::MonitorLoop(std::weak_ptr<AudioStream> weak, AudioStream* stream) {
    // The first look is on the next frame.
    co_await Engine::WaitForNextFrame{};
    for (;;) {
        // `stream` is alive whenever this routine runs: its destructor stops the routine.
        co_await Engine::WaitUntil([stream] {
            return !stream->_monitorArmed || !WaitForEndAudioSource::IsPlaying(stream->src.Get());
        });
        // Stopped by other means: an idle voice keeps no routine, so a pool that once grew costs
        // nothing per frame for the voices it does not use.
        if (!stream->_monitorArmed) co_return;
        auto self = weak.lock();
        if (!self) co_return;
        // Disarmed before the callbacks, so finding it armed afterwards means that one of them
        // started a new watched sound.
        stream->_monitorArmed = false;
        stream->CompleteStream();
        // Unless a callback started another watched sound on this very voice, the watch is over.
        if (!stream->_monitorArmed) co_return;
        // Held by nothing else (a caller's own source that has stopped): let it go with this routine.
        if (self.use_count() == 1) co_return;
    }
}

// Moves only the source's volume; volume_self keeps the sound's own value. The voice is locked in
// short blocks that close before each wait, so a waiting fade does not keep it alive.
Engine::Coroutine AudioStream::SmoothVolumeAction(std::weak_ptr<AudioStream> weak, float duration,
                                                  float target, Action callback) {
    {
        auto stream = weak.lock();
        if (!stream) co_return;
        Engine::AudioSource* source = stream->src.Get();
        if (duration <= 0) {
            if (source) source->SetVolume(target);
            // Cleared first, so a fade the callback starts keeps its own handle.
            stream->smooth_voume_change_action = {};
            if (callback) callback();
            co_return;
        }
        // A sound that will end by itself shortens the fade: 3 seconds asked with 1.2 left becomes
        // 1.2.
        if (!stream->Loop()) duration = std::min(duration, stream->TimeLeft());
    }
    target = std::clamp(target, 0.f, 1.f);
    float rate = std::numeric_limits<float>::infinity();
    {
        auto stream = weak.lock();
        Engine::AudioSource* source = stream ? stream->src.Get() : nullptr;
        // From 0.8 to 0 in 2 seconds gives 0.4 per second, or 0.02 in a frame of 0.05 seconds.
        if (source && duration > 0) rate = std::abs(source->Volume() - target) / duration;
    }
    for (;;) {
        {
            auto stream = weak.lock();
            if (!stream) co_return;
            Engine::AudioSource* source = stream->src.Get();
            // A lost source also counts as finished, so the callback still runs and Stop can
            // release the voice. The handle is emptied first, or Stop would kill the routine that
            // is calling it.
            if (!source || source->Volume() == target) {
                stream->smooth_voume_change_action = {};
                if (callback) callback();
                co_return;
            }
            // A source that ignores the listener pause fades in unscaled time; others follow the
            // game's time scale.
            const float dt =
                source->IgnoreListenerPause() ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
            source->SetVolume(MoveTowards(source->Volume(), target, rate * dt));
        }
        co_await Engine::WaitForNextFrame{};
    }
}

void AudioStream::OnGroupMute(bool muted) {
    // A voice muted on its own stays muted whatever the group does; SetMute(false) looks up the
    // group's state later.
    if (mute_self) return;
    if (Engine::AudioSource* source = src.Get()) source->SetMute(muted);
}

void AudioStream::OnGroupVolume(float volume) {
    // Computed from the stored own volume, so repeated group changes do not compound: 0.5 at
    // factor 0.8 gives 0.4, and back at 1 gives 0.5.
    if (Engine::AudioSource* source = src.Get()) source->SetVolume(volume_self * volume);
}

void AudioStream::Abandon() {
    auto self = shared_from_this();
    _onComplete.Clear();
    CallbackList handles;
    _onStop.TakeInto(handles);
    KillSoundStopMonitor();
    // Ends the routine outright, where Stop merely disarms it.
    CoroutineHandler::Kill(sound_stop_monitor);
    CoroutineHandler::Kill(smooth_voume_change_action);
    if (sequence_playing) {
        sequence_playing->StopCoroutine();
        sequence_playing.reset();
    }
    busy = false;
    paused = false;
    if (Engine::AudioSource* source = src.Get()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    container.reset();
    // Runs last, when the voice is already idle and detached from its group.
    handles.RunHandles();
}

} // namespace Velvetine::Audio
