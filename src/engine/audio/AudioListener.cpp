#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace Engine {

// The listener is the current runtime's mixer's (without a runtime, the detached mixer's).
float AudioListener::Volume() {
    return AudioSystem::SharedMixer()->ListenerVolume();
}
void AudioListener::SetVolume(float volume) {
    AudioSystem::SharedMixer()->SetListenerVolume(volume < 0 ? 0 : volume);
}
bool AudioListener::Pause() {
    return AudioSystem::SharedMixer()->ListenerPaused();
}
void AudioListener::SetPause(bool paused) {
    AudioSystem::SharedMixer()->SetListenerPaused(paused);
}

} // namespace Engine
