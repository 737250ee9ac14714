#pragma once
// A sound group: a pool of voices that share the group's volume, mute state and solo rule. It hands
// out an idle voice per sound (growing when all are busy), finds, stops, mutes and fades its sounds,
// and keeps volume and mute in storage under keys made from the group name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioGroupSettings.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Velvetine::Audio {

class AudioStream;
class PlayingSound;

class AudioStreamContainer : public std::enable_shared_from_this<AudioStreamContainer> {
public:
    static constexpr const char* settings_volume_pref = "volume";
    static constexpr const char* settings_muted_pref = "muted";
    static constexpr const char* CreatingStream = "Creating new stream on group ";
    static constexpr const char* StopSoundMessage = "StopSound ";
    // Every group fade moves in steps of this many real seconds.
    static constexpr float FadeStepSeconds = 0.2f;

    // Asked with a clip name and a counter; subscribers may raise the counter for sounds outside the pool.
    using CounterEvent = Engine::Event<std::string_view, int&>;

    static std::shared_ptr<AudioStreamContainer> Create(AudioGroupSettings group_settings, std::string name);
    ~AudioStreamContainer();

    std::shared_ptr<AudioStream> GetEmpty();
    std::shared_ptr<PlayingSound> GetPlaying(std::string_view snd_name);

    // Handles of the busy voices in pool order, each made when the walk reaches it.
    class PlayingRange {
    public:
        class Iterator {
        public:
            Iterator(const AudioStreamContainer* owner, size_t index) : _owner(owner), _index(index) {
                Skip();
            }
            std::shared_ptr<PlayingSound> operator*() const;
            Iterator& operator++() {
                ++_index;
                Skip();
                return *this;
            }
            bool operator==(const Iterator& o) const { return _index == o._index; }

        private:
            void Skip();
            const AudioStreamContainer* _owner;
            size_t _index;
        };
        explicit PlayingRange(const AudioStreamContainer* owner) : _owner(owner) {}
        Iterator begin() const { return Iterator(_owner, 0); }
        Iterator end() const;

    private:
        const AudioStreamContainer* _owner;
    };
    PlayingRange GetAllPlaying() const { return PlayingRange(this); }

    int StopSound(std::string_view snd_name);
    bool IsSoundPlaying(std::string_view snd_name);
    bool IsSoundPlayingAny();
    void Release();
    void BindStream(std::shared_ptr<AudioStream> stream);
    void UnbindStream(const AudioStream* stream);

    void Mute(bool param, bool save_settings = false);
    bool IsMuted() const { return mute; }
    bool IsMusicLike() const { return group_settings.isMusicLike; }
    float Volume() const { return volume; }
    void SetVolume(float volume, bool save_settings = false);
    // Fades the group volume to `volume` (clamped to [0, 1]) over `duration` real seconds.
    void SetVolume(float volume, float duration, bool save_settings = false);
    float VolumeMultiplierForStreams() const { return volume * group_settings.volume_multiplier; }
    bool Solo() const { return solo_playing; }
    void SetSolo(bool solo) { solo_playing = solo; }

    // Stops every voice without running callbacks and lets go of them (a process reset).
    void Abandon();

    Engine::Weak<Engine::GameObject> src_parent;
    std::string stream_type_name;
    AudioGroupSettings group_settings;
    float volume = 1;
    bool mute = false;
    bool solo_playing = false;
    Engine::CoroutineHandle fadeVolumeAction;
    std::vector<std::shared_ptr<AudioStream>> elements;
    CounterEvent OnSoundPlayingRequest;
    CounterEvent OnStopSound;
    Engine::Event<float> OnGroupVolumeChanged;
    Engine::Event<bool> OnGroupMuted;

private:
    AudioStreamContainer() = default;
    void EnsureHolder();
    void ApplyVolume(float factor);
    // Stops the voices `matches` picks, visiting every voice even when some leave the pool meanwhile.
    int StopWhere(std::string_view snd_name, bool all);
    static Engine::Coroutine FadeGropupVolume(std::weak_ptr<AudioStreamContainer> weak, float target,
                                              float duration);

    std::vector<std::shared_ptr<AudioStream>> _visit; // reused by StopWhere
    int _visitDepth = 0;
};

} // namespace Velvetine::Audio
