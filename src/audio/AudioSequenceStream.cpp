/*
 * Drives one voice through a list of clips. Run is the routine: it asks Next for a step, suspends
 * on the wait that step names, and repeats until Done. Next moves the shared `index` and
 * `delayNow`, sets clips on the voice's source and, after the last one, either rewinds or
 * completes the voice. Create copies the clips and intervals, so later changes to the handler do
 * not reach a running sequence.
 */
#include "audio/AudioSequenceStream.h"

#include "audio/AudioHandler.h"
#include "audio/AudioStream.h"
#include "audio/CoroutineHandler.h"

namespace Velvetine::Audio {

std::shared_ptr<AudioSequenceStream> AudioSequenceStream::Create(const std::shared_ptr<AudioStream>& stream,
                                                                 const AudioHandler& handler) {
    auto sequence = std::make_shared<AudioSequenceStream>();
    sequence->stream = stream;
    sequence->clips = handler.audio_clips.ToVector();
    sequence->intervals = handler.intervals;
    sequence->loop = handler.loop;
    sequence->Reset();
    sequence->length = handler.CalculateFullLength();
    return sequence;
}

void AudioSequenceStream::Start(const std::shared_ptr<AudioSequenceStream>& self) {
    _run = CoroutineHandler::Start(Run(self));
}

void AudioSequenceStream::StopCoroutine() {
    CoroutineHandler::Kill(_run);
    _run = {};
}

AudioSequenceStream::Step AudioSequenceStream::Next() {
    for (;;) {
        auto voice = stream.lock();
        if (!voice) return {WaitKind::Done, 0};
        Engine::AudioSource* source = voice->GetSource();
        // `delayNow` makes each silence happen once per clip: with clips A, B and intervals {0,
        // 0.5}, A plays at once, then 0.5 s pass, then B plays.
        if (delayNow && intervals && index < static_cast<int>(intervals->size())) {
            const float silence = (*intervals)[index];
            delayNow = false;
            // A silence of 0 is no wait: the clip starts at once.
            if (silence > 0)
                return {source && source->IgnoreListenerPause() ? WaitKind::SecondsRealtime
                                                                : WaitKind::Seconds,
                        silence};
            continue;
        }
        if (index < static_cast<int>(clips.size())) {
            const ClipPtr clip = clips[index];
            delayNow = true;
            ++index;
            // A missing clip (or a lost source) is passed over without waiting.
            if (clip && source) {
                source->SetClip(clip);
                source->Play();
                // Held weakly, so a source destroyed in mid-clip reads as null, which counts as
                // not playing and lets the run go on.
                _watched = source;
                return {WaitKind::Source, 0};
            }
            continue;
        }
        // Waiting a frame keeps a looping list whose clips are all missing from spinning here
        // forever.
        if (loop) {
            Reset();
            return {WaitKind::NextFrame, 0};
        }
        // `voice` is a strong reference, so the voice outlives the callbacks run here.
        voice->CompleteStream();
        return {WaitKind::Done, 0};
    }
}

Engine::Coroutine AudioSequenceStream::Run(std::shared_ptr<AudioSequenceStream> self) {
    AudioSequenceStream* sequence = self.get(); // kept alive by `self` for the whole run
    for (;;) {
        const Step step = sequence->Next();
        if (step.kind == WaitKind::Done) co_return;
        if (step.kind == WaitKind::Seconds)
            co_await Engine::WaitForSeconds(step.seconds);
        else if (step.kind == WaitKind::SecondsRealtime)
            co_await Engine::WaitForSecondsRealtime(step.seconds);
        else if (step.kind == WaitKind::Source)
            co_await Engine::WaitUntil(
                [sequence] { return !WaitForEndAudioSource::IsPlaying(sequence->_watched.Get()); });
        else
            co_await Engine::WaitForNextFrame{};
    }
}

} // namespace Velvetine::Audio
