#pragma once
// The ear of the game: one master volume and one global pause for every voice.
namespace Engine {

class AudioListener {
public:
    static float Volume();
    static void SetVolume(float volume);
    // While paused, only voices that ignore the listener pause go on playing.
    static bool Pause();
    static void SetPause(bool paused);
};

} // namespace Engine
