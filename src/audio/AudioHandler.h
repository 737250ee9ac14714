#pragma once
// A sound request: the clips to play plus its options, set one call at a time, then started.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/AudioGroupSettings.h"
#include "audio/AudioTypes.h"
#include "engine/audio/AudioMixerGroup.h"

namespace Engine {
class AudioSource;
}

namespace Velvetine::Audio {

class AudioStream;
class PlayingSound;

class AudioHandler {
public:
    static constexpr const char* log_prefix = "AudioController: ";
    static constexpr const char* ChangedAfterStart = "Can't be changed ";
    static constexpr const char* ChangedAfterStartEnd = " after start";
    static constexpr const char* NoClipName = "NULL";

    AudioHandler() = default;
    explicit AudioHandler(ClipArray clips) : audio_clips(std::move(clips)) {}

    // Before start only: after start they warn and change nothing.
    AudioHandler& Group(int index);
    AudioHandler& AllowDuplicate(bool duplicates_allowed);
    AudioHandler& Intervals(std::optional<std::vector<float>> intervals);
    AudioHandler& AddIntervals(std::span<const float> intervals);
    AudioHandler& IgnorePause(bool ignore_pause);
    AudioHandler& StartTime(float start_time);

    // Live: applied to the running sound once started, stored before.
    AudioHandler& Volume(float volume);
    AudioHandler& Loop(bool loop);
    AudioHandler& Pitch(float pitch);
    AudioHandler& MixerGroup(std::shared_ptr<Engine::AudioMixerGroup> mixer_group);
    AudioHandler& OnComplete(Action callback);
    AudioHandler& OnStop(Action callback);
    // Kept for callers of the request interface; they change nothing.
    AudioHandler& Source(Engine::AudioSource*) { return *this; }
    AudioHandler& Stream(const std::shared_ptr<AudioStream>&) { return *this; }

    // Starts the sound, on the caller's own audio source when one is given, else on a pooled voice.
    std::shared_ptr<PlayingSound> Start(Engine::AudioSource* source = nullptr);
    std::shared_ptr<PlayingSound> Play(Engine::AudioSource* source = nullptr) { return Start(source); }
    // The handle when started; otherwise starts first.
    std::shared_ptr<PlayingSound> Playing();
    std::shared_ptr<PlayingSound> Wait() { return Playing(); }
    // Starts as a spoken line: `animation_action(true)` at once and `false` when it completes by itself.
    // Answers null (nothing plays) when the voice group is muted.
    std::shared_ptr<PlayingSound> StartPhrase(std::function<void(bool)> animation_action);

    bool isSoundStarted() const;
    bool Loop() const { return loop; }
    float Pitch() const { return pitch; }
    float CalculateFullLength() const;
    std::string GetFirstClipName() const;
    // When started, the time left; otherwise starts and answers the new voice's length.
    float Seconds();
    explicit operator float() { return Seconds(); }

    bool loop = false;
    float volume = 1;
    int stream_group_id = AudioGroupSettings::FX; // AudioGroupIndexAttribute: a group index
    bool duplicates_allowed = true;
    float pitch = 1;
    float start_time = 0;
    bool ignore_pause = false;
    bool managed_call_stop = true;
    std::shared_ptr<Engine::AudioMixerGroup> mixer_group;
    std::optional<std::vector<float>> intervals;
    ActionList complete_action;
    ActionList stop_action;
    ClipArray audio_clips;
    std::shared_ptr<PlayingSound> playingSound;

private:
    bool RefuseAfterStart(const char* label) const;
};

// The handler's options as free functions taking the handler first.
namespace AudioHandlerExtensions {
AudioHandler& SetGroup(AudioHandler& handler, StreamGroup group = StreamGroup::FX);
AudioHandler& Group(AudioHandler& handler, StreamGroup group = StreamGroup::FX);
AudioHandler& SetVolume(AudioHandler& handler, float volume = 1);
AudioHandler& SetLoop(AudioHandler& handler, bool loop = false);
AudioHandler& SetPitch(AudioHandler& handler, float pitch = 1);
AudioHandler& SetIgnorePause(AudioHandler& handler, bool ignore_pause = false);
AudioHandler& SetIntervals(AudioHandler& handler, std::optional<std::vector<float>> intervals);
AudioHandler& SetMixerGroup(AudioHandler& handler, std::shared_ptr<Engine::AudioMixerGroup> mixer_group);
} // namespace AudioHandlerExtensions

} // namespace Velvetine::Audio
