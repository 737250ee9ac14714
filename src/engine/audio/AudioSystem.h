#pragma once
// Owns the mixer and what it plays into: an SDL audio device in a window, or a virtual device that
// renders as much sound as real frame time has passed (headless, or when no device opens), so clips
// end, positions move and sequences finish exactly as they would on speakers.
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Runtime.h"

namespace Engine {

class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    // The audio system of the current runtime, installed on first use.
    static AudioSystem& Get();
    // The mixer of the current runtime; without a runtime, a detached mixer that nothing advances.
    static std::shared_ptr<AudioMixer> SharedMixer();

    const std::shared_ptr<AudioMixer>& Mixer() const { return _mixer; }
    // True when a real device pulls the sound; false on the virtual device.
    bool HasDevice() const { return _device != 0; }

    void OnRealTime(float unscaledDeltaTime) override;

    // Keeps what the virtual device renders, for tests that listen to the output.
    void StartCapture();
    std::vector<float> TakeCapture();

private:
    std::shared_ptr<AudioMixer> _mixer = std::make_shared<AudioMixer>();
    uint32_t _device = 0;
    bool _sdlAudioInitialised = false;
    double _elapsedSeconds = 0;
    long long _renderedFrames = 0;
    std::vector<float> _scratch;
    bool _capturing = false;
    std::vector<float> _capture;
};

} // namespace Engine
