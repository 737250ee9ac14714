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
    CoroutineHandler::Stop(_run);
    _run = {};
}

Engine::Coroutine AudioSequenceStream::Run(std::shared_ptr<AudioSequenceStream> self) {
    for (;;) {
        auto voice = self->stream.lock();
        if (!voice) co_return;
        Engine::AudioSource* source = voice->GetSource();
        const bool realTime = source && source->IgnoreListenerPause();

        if (self->delayNow && self->intervals && self->index < static_cast<int>(self->intervals->size())) {
            const float silence = (*self->intervals)[self->index];
            self->delayNow = false;
            // A silence of 0 is no wait: the clip starts at once.
            if (silence > 0) {
                voice.reset();
                if (realTime)
                    co_await Engine::WaitForSecondsRealtime(silence);
                else
                    co_await Engine::WaitForSeconds(silence);
            }
            continue;
        }
        if (self->index < static_cast<int>(self->clips.size())) {
            const ClipPtr clip = self->clips[self->index];
            self->delayNow = true;
            ++self->index;
            if (clip && source) {
                source->SetClip(clip);
                source->Play();
                Engine::Weak<Engine::AudioSource> watched(source);
                voice.reset();
                co_await Engine::WaitUntil([watched] { return !WaitForEndAudioSource::IsPlaying(watched.Get()); });
            }
            continue;
        }
        if (self->loop) {
            self->Reset();
            voice.reset();
            co_await Engine::WaitForNextFrame{};
            continue;
        }
        voice->CompleteStream();
        co_return;
    }
}

} // namespace Velvetine::Audio
