#pragma once
// An output group ("bus"): voices routed to it share its volume and mute on top of their own.
#include <atomic>
#include <memory>
#include <string>

namespace Engine {

class AudioMixerGroup {
public:
    explicit AudioMixerGroup(std::string name) : _name(std::move(name)) {}
    static std::shared_ptr<AudioMixerGroup> Create(std::string name) {
        return std::make_shared<AudioMixerGroup>(std::move(name));
    }

    const std::string& Name() const { return _name; }
    // Read by the mixing thread, so kept in atomics.
    float Volume() const { return _volume.load(std::memory_order_relaxed); }
    void SetVolume(float volume) { _volume.store(volume < 0 ? 0 : volume, std::memory_order_relaxed); }
    bool Mute() const { return _mute.load(std::memory_order_relaxed); }
    void SetMute(bool mute) { _mute.store(mute, std::memory_order_relaxed); }
    float Gain() const { return Mute() ? 0.f : Volume(); }

private:
    std::string _name;
    std::atomic<float> _volume{1.f};
    std::atomic<bool> _mute{false};
};

} // namespace Engine
