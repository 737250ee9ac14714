#pragma once
// One playback voice of a sound group: an engine audio source that plays a started sound (a clip,
// or a sequence of clips with silences), applies the sound's own volume on top of the group's,
// notices the end of the sound, runs the completion and stop callbacks exactly once, fades out on
// request, and goes back to its group's pool when it stops.
#include <memory>
#include <string>
#include <string_view>

#include "audio/AudioTypes.h"
#include "audio/CallbackList.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Coroutine.h"

namespace Velvetine::Audio {

class AudioHandler;
class AudioSequenceStream;
class AudioStreamContainer;
class PlayingSound;

// Waits while an audio source plays or holds a playback position other than 0; stops waiting at
// once when the source is gone. A paused source keeps waiting, also when paused at its very start.
class WaitForEndAudioSource : public WaitCondition {
public:
    explicit WaitForEndAudioSource(Engine::AudioSource* source) : source(source) {}
    bool KeepWaiting() override { return IsPlaying(source.Get()); }
    static bool IsPlaying(const Engine::AudioSource* source);

    Engine::Weak<Engine::AudioSource> source;
};

class AudioStream : public std::enable_shared_from_this<AudioStream> {
public:
    static constexpr const char* log_prefix = "AudioStream: ";
    static constexpr const char* PlayOnNullSource = "Play is called on null AudioSource";
    static constexpr const char* StopOnNullSource = "Stop is called on null AudioSource";
    static constexpr const char* PauseOnNullSource = "Pause is called on null AudioSource";
    static constexpr const char* PauseOnIdle = "Pause is called on non-playing AudioStream";
    static constexpr const char* CompleteLogPrefix = "Audio On Complete";
    static constexpr const char* StopLogPrefix = "Audio On Stop";
    static constexpr const char* MissingSourceName = "source is missing";

    // Makes a voice on `src` and adds it to the group's pool.
    static std::shared_ptr<AudioStream> Create(Engine::AudioSource* src,
                                               const std::shared_ptr<AudioStreamContainer>& container,
                                               bool custom_source);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    std::shared_ptr<PlayingSound> Play(AudioHandler& handler, bool firstOnly);
    void Stop();
    void Stop(float fade_duration);
    void Pause(bool pause);
    void CompleteStream();

    float Volume() const { return volume_self; }
    void SetVolume(float volume);
    bool Mute() const;
    void SetMute(bool mute);
    bool Loop() const;
    void SetLoop(bool loop);
    float Pitch() const;
    void SetPitch(float pitch);
    float Time() const;
    void SetTime(float time);
    std::shared_ptr<Engine::AudioMixerGroup> OutputMixerGroup() const;
    void SetOutputMixerGroup(std::shared_ptr<Engine::AudioMixerGroup> group);
    float Length() const;
    float TimeLeft() const;
    bool IgnoreListenerPause() const;

    bool IsPlaying() const { return busy; }
    bool IsPlaying(std::string_view snd_name) const { return GetClipName() == snd_name; }
    void IsPlaying(std::string_view snd_name, int& counter) const;
    bool IsPaused() const { return paused; }
    bool IsSequence() const { return sequence_playing != nullptr; }
    ClipPtr GetClip() const;
    std::string_view GetClipName() const;
    std::string GetName() const;
    Engine::AudioSource* GetSource() const { return src.Get(); }
    // Valid while its audio source exists.
    bool IsValid() const { return src.Get() != nullptr; }

    void StartSoundStopMonitor();
    void KillSoundStopMonitor();
    void OnGroupMute(bool muted);
    void OnGroupVolume(float volume);

    // The callbacks of the sound now playing (handles and handlers attach here).
    CallbackList& OnComplete() { return _onComplete; }
    CallbackList& OnStop() { return _onStop; }

    // Lets go of the sound without running its callbacks (a process reset), releasing handles.
    void Abandon();

    Engine::Weak<Engine::AudioSource> src;
    std::weak_ptr<AudioStreamContainer> container;
    bool paused = false;
    bool busy = false;
    bool mute_self = false;
    float volume_self = 1;
    bool custom_source = false;
    Engine::CoroutineHandle sound_stop_monitor;
    std::shared_ptr<AudioSequenceStream> sequence_playing;
    Engine::CoroutineHandle smooth_voume_change_action;

private:
    AudioStream() = default;
    float GroupFactor() const;
    bool GroupMuted() const;
    static Engine::Coroutine MonitorLoop(std::weak_ptr<AudioStream> weak, AudioStream* stream);
    static Engine::Coroutine SmoothVolumeAction(std::weak_ptr<AudioStream> weak, float duration, float target,
                                                Action callback);

    CallbackList _onComplete;
    CallbackList _onStop;
    CallbackList _running; // the list being run, reused between sounds
    int _runDepth = 0;
    bool _monitorArmed = false;
};

} // namespace Velvetine::Audio
