/*
 * Keeps the master volume and the global pause in two independent relaxed atomics, which the mixer
 * reads once per buffer, and registers a reset that puts both back to their defaults.
 */
#include "engine/audio/AudioListener.h"

#include <atomic>

#include "engine/core/Application.h"

namespace Engine {
namespace {
// Read by the mixing thread.
std::atomic<float> gVolume{1.f};
std::atomic<bool> gPause{false};

ProcessReset gReset([] {
    gVolume = 1.f;
    gPause = false;
});
} // namespace

float AudioListener::Volume() {
    return gVolume.load(std::memory_order_relaxed);
}
void AudioListener::SetVolume(float volume) {
    // Negative volumes become 0; there is no upper limit here.
    gVolume.store(volume < 0 ? 0 : volume, std::memory_order_relaxed);
}
bool AudioListener::Pause() {
    return gPause.load(std::memory_order_relaxed);
}
void AudioListener::SetPause(bool paused) {
    gPause.store(paused, std::memory_order_relaxed);
}

} // namespace Engine
