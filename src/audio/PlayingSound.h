#pragma once
// The handle of a started sound. It is playing until its voice stops, then over for good: every
// operation checks that first, so a handle never acts on a pooled voice that now plays another sound.
#include <memory>

#include "audio/AudioTypes.h"
#include "audio/CallbackList.h"
#include "engine/audio/AudioMixerGroup.h"

namespace Engine {
class AudioSource;
}

namespace Velvetine::Audio {

class AudioStream;

class PlayingSound : public WaitCondition {
public:
    static constexpr const char* log_prefix = "AudioController: ";
    static constexpr const char* AlreadyCompleted =
        "Can not access the stream because it is already completed!";

    // Not playing, with no voice.
    PlayingSound() = default;
    // Playing when `stream` is busy; then it lets go of the voice the moment the voice stops.
    explicit PlayingSound(const std::shared_ptr<AudioStream>& stream);
    ~PlayingSound() override;
    PlayingSound(const PlayingSound&) = delete;
    PlayingSound& operator=(const PlayingSound&) = delete;

    bool IsPlaying() const { return isPlaying; }
    bool IsSequence() const;
    bool IsPaused() const;
    float Volume() const;
    bool Mute() const;
    bool Loop() const;
    bool IgnoreListenerPause() const;
    float Time() const;
    float TimeLeft() const;
    float Length() const;
    ClipPtr Clip() const;

    PlayingSound& Volume(float volume);
    PlayingSound& Loop(bool loop);
    PlayingSound& Mute(bool mute);
    PlayingSound& Pitch(float pitch);
    PlayingSound& MixerGroup(std::shared_ptr<Engine::AudioMixerGroup> mixer_group);
    PlayingSound& Time(float time);
    // Attached to the voice while playing; run at once when the sound is over.
    PlayingSound& OnComplete(Action callback);
    PlayingSound& OnStop(Action callback);

    void Stop();
    void Stop(float fade_duration);
    void Pause(bool paused);
    bool TryGetSource(Engine::AudioSource*& source) const;
    PlayingSound& Wait() { return *this; }
    explicit operator float() const { return TimeLeft(); }
    void Dispose();

    bool KeepWaiting() override { return isPlaying; }

    std::shared_ptr<AudioStream> stream;
    bool isPlaying = false;
    bool allowWarnings = false;

private:
    bool Allowed() const;
    CallbackList::Token _subscription = 0;
};

// Waits until a voice stops; does not wait at all on a missing or idle voice.
class WaitForEndAudio : public WaitCondition {
public:
    explicit WaitForEndAudio(const std::shared_ptr<AudioStream>& stream);
    ~WaitForEndAudio() override;
    WaitForEndAudio(const WaitForEndAudio&) = delete;
    WaitForEndAudio& operator=(const WaitForEndAudio&) = delete;

    bool KeepWaiting() override { return isPlaying; }

    bool isPlaying = false;

private:
    std::weak_ptr<AudioStream> _stream;
    CallbackList::Token _subscription = 0;
};

} // namespace Velvetine::Audio
