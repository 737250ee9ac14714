/*
 * Wraps one mixer voice, taken in the constructor and given back in the destructor. Setters change
 * a local copy of the settings and push the whole of it to the mixer, while playing state and
 * position are asked back from the voice. A start time set while stopped waits in _pendingTime
 * until Play uses it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace Engine {

// _mixer is declared before _voice, so it is ready when the voice is created; holding it shared
// keeps it alive for the destructor.
AudioSource::AudioSource() : _mixer(AudioSystem::SharedMixer()), _voice(_mixer->CreateVoice()) {}

AudioSource::~AudioSource() {
    _mixer->DestroyVoice(_voice);
}

void AudioSource::PushSettings() {
    _mixer->SetSettings(_voice, _settings);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again lets it play on.
    if (clip == _clip) return;
    _mixer->Stop(_voice);
    _clip = std::move(clip);
    _pendingTime = 0;
}

void AudioSource::Play() {
    if (!_clip) return;
    // Calling this on a playing or paused voice restarts it, since the mixer replaces the position
    // and clears the pause.
    _mixer->Play(_voice, _clip, _pendingTime);
    _pendingTime = 0;
}

void AudioSource::Stop() {
    _mixer->Stop(_voice);
    _pendingTime = 0;
}

void AudioSource::Pause() {
    _mixer->SetPaused(_voice, true);
}
void AudioSource::UnPause() {
    _mixer->SetPaused(_voice, false);
}

bool AudioSource::IsPlaying() const {
    auto state = _mixer->GetState(_voice);
    return state.playing && !state.paused;
}
bool AudioSource::IsPaused() const {
    auto state = _mixer->GetState(_voice);
    return state.playing && state.paused;
}

void AudioSource::SetVolume(float volume) {
    _settings.volume = std::clamp(volume, 0.f, 1.f);
    PushSettings();
}
void AudioSource::SetPitch(float pitch) {
    _settings.pitch = std::clamp(pitch, -3.f, 3.f);
    PushSettings();
}
void AudioSource::SetLoop(bool loop) {
    _settings.loop = loop;
    PushSettings();
}
void AudioSource::SetMute(bool mute) {
    _settings.mute = mute;
    PushSettings();
}
void AudioSource::SetIgnoreListenerPause(bool ignore) {
    _settings.ignoreListenerPause = ignore;
    PushSettings();
}
void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    _group = group;
    _mixer->SetGroup(_voice, std::move(group));
}

float AudioSource::Time() const {
    auto state = _mixer->GetState(_voice);
    return state.playing ? static_cast<float>(state.time) : _pendingTime;
}

void AudioSource::SetTime(float seconds) {
    const float length = _clip ? _clip->Length() : 0.f;
    // Without a clip the length is 0, so the time becomes 0.
    const float t = std::clamp(seconds, 0.f, length);
    if (_mixer->GetState(_voice).playing)
        _mixer->SetTime(_voice, t);
    else
        _pendingTime = t;
}

void AudioSource::OnEnable() {
    // Enabling restarts the clip from its beginning, because OnDisable stops the voice instead of
    // pausing it.
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace Engine
