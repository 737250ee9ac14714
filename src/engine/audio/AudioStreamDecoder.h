#pragma once
// Decodes a compressed sound (Ogg Opus, Vorbis, anything libavformat reads) held in memory, frame
// by frame and forward, for a voice that streams its clip instead of holding it as floats. The
// decoding itself lives in the media module, loaded on the first use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
namespace Media {
class AudioStream;
}

class AudioStreamDecoder {
public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
    // Null with `error` filled when the bytes hold no decodable audio stream (or the media module
    // cannot be loaded).
    static std::unique_ptr<AudioStreamDecoder> Open(Bytes bytes, std::string* error = nullptr);
    ~AudioStreamDecoder();
    AudioStreamDecoder(const AudioStreamDecoder&) = delete;
    AudioStreamDecoder& operator=(const AudioStreamDecoder&) = delete;

    int Channels() const; // 1 or 2 (extra channels are dropped)
    int SampleRate() const;
    // Length in frames as the container states it; 0 when it does not say.
    int64_t Frames() const;

    // The interleaved samples of one frame; null past the end or after a decode error. Reading
    // forward decodes as it goes; a frame before the kept window starts over from the top. The
    // pointer holds until the next call.
    const float* FrameAt(int64_t frame);

private:
    AudioStreamDecoder() = default;
    std::unique_ptr<Media::AudioStream> _stream;
};

} // namespace Engine
