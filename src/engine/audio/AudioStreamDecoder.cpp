/*
 * Opens a stream through the media module and forwards each query to it; a missing input, module
 * or stream makes Open return null.
 */
#include "engine/audio/AudioStreamDecoder.h"

#include "engine/media/MediaBackend.h"

namespace Engine {

std::unique_ptr<AudioStreamDecoder> AudioStreamDecoder::Open(Bytes bytes, std::string* error) {
    if (!bytes || bytes->empty()) {
        if (error) *error = "no data";
        return nullptr;
    }
    const Media::Api* media = Media::Load(error);
    if (!media) return nullptr;
    std::unique_ptr<Media::AudioStream> stream(media->openAudio(std::move(bytes), error));
    if (!stream) return nullptr;
    // Open alone can construct a decoder and sets its stream before returning it, so the
    // forwarding methods need no null check.
    std::unique_ptr<AudioStreamDecoder> d(new AudioStreamDecoder());
    d->_stream = std::move(stream);
    return d;
}

// Defined here because destroying _stream needs the complete Media::AudioStream type.
AudioStreamDecoder::~AudioStreamDecoder() = default;

int AudioStreamDecoder::Channels() const {
    return _stream->Channels();
}
int AudioStreamDecoder::SampleRate() const {
    return _stream->SampleRate();
}
int64_t AudioStreamDecoder::Frames() const {
    return _stream->Frames();
}
const float* AudioStreamDecoder::FrameAt(int64_t frame) {
    return _stream->FrameAt(frame);
}

} // namespace Engine
