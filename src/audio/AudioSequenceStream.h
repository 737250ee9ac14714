#pragma once
// Plays the clips of a request one after the other on one voice, with the silences of its intervals:
// entry i is the silence before clip i, an entry at the index equal to the number of clips is a
// silence after the last one. Runs on the scene-independent runner.
#include <memory>
#include <optional>
#include <vector>

#include "audio/AudioTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Coroutine.h"

namespace Velvetine::Audio {

class AudioHandler;
class AudioStream;

class AudioSequenceStream {
public:
    // Made and started by the voice; the voice keeps it while it plays.
    static std::shared_ptr<AudioSequenceStream> Create(const std::shared_ptr<AudioStream>& stream,
                                                       const AudioHandler& handler);
    // Starts the run (the first clip may begin at once).
    void Start(const std::shared_ptr<AudioSequenceStream>& self);
    void StopCoroutine();
    void Reset() {
        delayNow = true;
        index = 0;
    }
    bool IsRunning() const { return _run.IsRunning(); }

    std::weak_ptr<AudioStream> stream;
    std::vector<ClipPtr> clips;
    std::optional<std::vector<float>> intervals;
    float length = 0;
    bool loop = false;
    int index = 0;
    bool delayNow = true;

private:
    // What the run waits on next. Plain data, so no object with a destructor lives across a
    // suspension of the routine.
    enum class WaitKind { Seconds, SecondsRealtime, Source, NextFrame, Done };
    struct Step {
        WaitKind kind;
        float seconds;
    };
    // Does the work of the steps up to the next wait: starts clips, completes the voice at the end.
    Step Next();
    static Engine::Coroutine Run(std::shared_ptr<AudioSequenceStream> self);
    Engine::CoroutineHandle _run;
    Engine::Weak<Engine::AudioSource> _watched;
};

} // namespace Velvetine::Audio
