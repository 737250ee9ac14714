#pragma once
// Sums every playing voice into interleaved stereo float frames at the mixer rate.
//
// The main thread changes voices in short critical sections; the mixing side (the SDL audio thread,
// or the main thread for the virtual device) holds the same lock while it renders one buffer. Voice
// storage only grows on the main thread, and rendering allocates nothing but the decoder of a streamed
// voice, once, in its first heard buffer.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioStreamDecoder.h"

namespace Engine {

class AudioMixer {
public:
    using VoiceId = int32_t;
    static constexpr VoiceId kNoVoice = -1;

    // What the main thread asks of a voice; the playback state lives beside it in the mixer.
    struct Settings {
        float volume = 1.f;
        float pitch = 1.f;
        bool loop = false;
        bool mute = false;
        bool ignoreListenerPause = false;
    };

    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    VoiceId CreateVoice();
    void DestroyVoice(VoiceId id);

    void SetSettings(VoiceId id, const Settings& settings);
    void SetGroup(VoiceId id, std::shared_ptr<AudioMixerGroup> group);
    // Starts `clip` at `startSeconds` (clip time). A negative pitch starts from the end when the
    // start is 0. Null clips do not start.
    void Play(VoiceId id, std::shared_ptr<const AudioClip> clip, double startSeconds);
    void Stop(VoiceId id);
    void SetPaused(VoiceId id, bool paused);
    void SetTime(VoiceId id, double seconds);

    struct State {
        bool playing = false; // started, not stopped and not at its end (paused voices included)
        bool paused = false;
        double time = 0; // playback position in clip seconds
    };
    State GetState(VoiceId id) const;

    // Renders `frames` stereo frames into `out` (overwritten), advancing every voice.
    void Render(float* out, int frames);
    // Advances every voice exactly as Render would, without producing samples: for a device whose
    // output nobody hears.
    void Advance(int frames);
    // The SDL audio callback.
    static void DeviceCallback(void* mixer, uint8_t* stream, int length);

    size_t VoiceCount() const;
    size_t PlayingCount() const;

    // The listener every voice plays to (AudioListener): a master volume and a global pause, set
    // on the main thread and read by the mixing one.
    float ListenerVolume() const { return _listenerVolume.load(std::memory_order_relaxed); }
    void SetListenerVolume(float volume) { _listenerVolume.store(volume, std::memory_order_relaxed); }
    bool ListenerPaused() const { return _listenerPaused.load(std::memory_order_relaxed); }
    void SetListenerPaused(bool paused) { _listenerPaused.store(paused, std::memory_order_relaxed); }

private:
    std::atomic<float> _listenerVolume{1.f};
    std::atomic<bool> _listenerPaused{false};
    struct Voice {
        bool inUse = false;
        std::shared_ptr<const AudioClip> clip;
        std::unique_ptr<AudioStreamDecoder> stream; // for a streamed clip: this voice's own decoder
        bool streamFailed = false;
        std::shared_ptr<AudioMixerGroup> group;
        Settings settings;
        double position = 0; // in frames of the clip
        bool playing = false;
        bool paused = false;
        bool freshGain = true; // the gain ramp starts at the target on the first buffer
        float lastGain = 0.f;
    };
    // With a null `out` the voice only moves on, as it would when mixed.
    void MixVoice(Voice& voice, float* out, int frames, float master, bool listenerPaused);
    Voice* At(VoiceId id);
    const Voice* At(VoiceId id) const;

    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    std::vector<VoiceId> _free;
};

} // namespace Engine
