#pragma once
// A component that plays one clip at a time through the mixer.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Object.h"

namespace Engine {

class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    // Changing the clip stops what plays.
    void SetClip(std::shared_ptr<AudioClip> clip);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing and not paused (the listener's global pause does not count).
    bool IsPlaying() const;
    bool IsPaused() const;

    float Volume() const { return _settings.volume; }
    void SetVolume(float volume);
    float Pitch() const { return _settings.pitch; }
    void SetPitch(float pitch);
    bool Loop() const { return _settings.loop; }
    void SetLoop(bool loop);
    bool Mute() const { return _settings.mute; }
    void SetMute(bool mute);
    bool IgnoreListenerPause() const { return _settings.ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return _group; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    // Playback position in seconds of the clip. Set while stopped, it is where the next Play starts.
    float Time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    bool ReceivesUpdates() const override { return false; }

private:
    void PushSettings();
    std::shared_ptr<AudioMixer> _mixer;
    AudioMixer::VoiceId _voice = AudioMixer::kNoVoice;
    std::shared_ptr<AudioClip> _clip;
    std::shared_ptr<AudioMixerGroup> _group;
    AudioMixer::Settings _settings;
    bool _playOnAwake = false;
    float _pendingTime = 0;
};

} // namespace Engine
