/*
 * Passes a caller's queries and changes on to a voice while it plays, and gives neutral answers
 * once it has stopped. The constructor adds Dispose to the voice's stop list, so the stop itself
 * cuts the link; from then on the setters leave the voice alone. WaitForEndAudio uses the same
 * list just to clear its flag, and holds the voice weakly. Both callbacks capture this, so each
 * destructor has to take its own back out.
 */
#include "audio/PlayingSound.h"

#include "audio/AudioStream.h"
#include "engine/core/Log.h"

namespace Velvetine::Audio {

PlayingSound::PlayingSound(const std::shared_ptr<AudioStream>& voice) {
    if (!voice || !voice->IsPlaying()) return;
    stream = voice;
    isPlaying = true;
    // Stays false after the early return above, so a handle built on a missing or idle voice fails
    // its checks without logging.
    allowWarnings = true;
    // A raw pointer keeps the callback free of allocation; the destructor takes it back out.
    _subscription = voice->OnStop().Add([this] { Dispose(); }, true);
}

PlayingSound::~PlayingSound() {
    Dispose();
}

// Reached from the stop callback, from the destructor or from a caller. A second run changes
// nothing, because the token is 0 and stream is empty by then. The removal must come before the
// reset, which gives up the pointer it needs. It does not call Stop on the voice.
void PlayingSound::Dispose() {
    if (stream && _subscription) stream->OnStop().Remove(_subscription);
    _subscription = 0;
    isPlaying = false;
    stream.reset();
}

// The gate for members that touch the voice: once it returns true, stream can be dereferenced. On
// failure it warns in development builds only, and the caller falls back to its own default.
bool PlayingSound::Allowed() const {
    if (isPlaying && stream) return true;
    if (allowWarnings && Engine::Debug::IsDevelopmentBuild())
        Engine::Debug::LogWarning(std::string(log_prefix) + AlreadyCompleted);
    return false;
}

// Tests the fields directly instead of calling Allowed, so asking a finished handle logs nothing.
bool PlayingSound::IsSequence() const {
    return isPlaying && stream && stream->IsSequence();
}
bool PlayingSound::IsPaused() const {
    return Allowed() && stream->IsPaused();
}
float PlayingSound::Volume() const {
    return Allowed() ? stream->Volume() : 1.f;
}
bool PlayingSound::Mute() const {
    return Allowed() && stream->Mute();
}
bool PlayingSound::Loop() const {
    return Allowed() && stream->Loop();
}
bool PlayingSound::IgnoreListenerPause() const {
    return Allowed() && stream->IgnoreListenerPause();
}
float PlayingSound::Time() const {
    return Allowed() ? stream->Time() : 0.f;
}
float PlayingSound::TimeLeft() const {
    if (!Allowed()) return 0.f;
    return stream->IsSequence() ? stream->Length() : stream->TimeLeft();
}
float PlayingSound::Length() const {
    return stream ? stream->Length() : 0.f;
}
ClipPtr PlayingSound::Clip() const {
    return isPlaying && stream ? stream->GetClip() : nullptr;
}

PlayingSound& PlayingSound::Volume(float volume) {
    // A negative volume stands for full volume: -1 sets 1, while 0 and above go through unchanged.
    if (Allowed()) stream->SetVolume(volume < 0 ? 1.f : volume);
    return *this;
}
PlayingSound& PlayingSound::Loop(bool loop) {
    if (Allowed()) stream->SetLoop(loop);
    return *this;
}
PlayingSound& PlayingSound::Mute(bool mute) {
    if (Allowed()) stream->SetMute(mute);
    return *this;
}
PlayingSound& PlayingSound::Pitch(float pitch) {
    if (Allowed()) stream->SetPitch(pitch);
    return *this;
}
PlayingSound& PlayingSound::MixerGroup(std::shared_ptr<Engine::AudioMixerGroup> mixer_group) {
    if (Allowed()) stream->SetOutputMixerGroup(std::move(mixer_group));
    return *this;
}
PlayingSound& PlayingSound::Time(float time) {
    if (Allowed()) stream->SetTime(time);
    return *this;
}

PlayingSound& PlayingSound::OnComplete(Action callback) {
    if (!callback) return *this;
    if (Allowed())
        stream->OnComplete().Add(std::move(callback));
    else
        callback();
    return *this;
}
PlayingSound& PlayingSound::OnStop(Action callback) {
    if (!callback) return *this;
    if (Allowed())
        stream->OnStop().Add(std::move(callback));
    else
        callback();
    return *this;
}

void PlayingSound::Stop() {
    // Stopping a finished sound is a silent no-op, unlike Pause, which may warn through Allowed.
    if (isPlaying && stream) stream->Stop();
}
void PlayingSound::Stop(float fade_duration) {
    if (isPlaying && stream) stream->Stop(fade_duration);
}
void PlayingSound::Pause(bool paused) {
    if (Allowed()) stream->Pause(paused);
}

// Succeeds only for a voice with custom_source set. The out parameter is written on both paths, so
// after false it is null and holds no stale pointer.
bool PlayingSound::TryGetSource(Engine::AudioSource*& source) const {
    if (Allowed() && stream->custom_source) {
        source = stream->GetSource();
        return true;
    }
    source = nullptr;
    return false;
}

WaitForEndAudio::WaitForEndAudio(const std::shared_ptr<AudioStream>& stream) {
    // Leaving here keeps isPlaying false, so KeepWaiting ends the wait at its first test.
    if (!stream || !stream->IsPlaying()) return;
    isPlaying = true;
    _stream = stream;
    _subscription = stream->OnStop().Add([this] { isPlaying = false; }, true);
}

WaitForEndAudio::~WaitForEndAudio() {
    // The voice may have been freed before this object; lock then gives null and there is no list
    // left to remove from.
    if (auto stream = _stream.lock(); stream && _subscription) stream->OnStop().Remove(_subscription);
}

} // namespace Velvetine::Audio
