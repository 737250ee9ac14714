#pragma once
// Decodes a compressed sound (Ogg Opus, Vorbis, anything libavformat reads) held in memory, frame
// by frame and forward, for a voice that streams its clip instead of holding it as floats.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioStreamDecoder {
public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
    // Null with `error` filled when the bytes hold no decodable audio stream.
    static std::unique_ptr<AudioStreamDecoder> Open(Bytes bytes, std::string* error = nullptr);
    ~AudioStreamDecoder();
    AudioStreamDecoder(const AudioStreamDecoder&) = delete;
    AudioStreamDecoder& operator=(const AudioStreamDecoder&) = delete;

    int Channels() const { return _channels; } // 1 or 2 (extra channels are dropped)
    int SampleRate() const { return _sampleRate; }
    // Length in frames as the container states it; 0 when it does not say.
    int64_t Frames() const { return _frames; }

    // The interleaved samples of one frame; null past the end or after a decode error. Reading
    // forward decodes as it goes; a frame before the kept window starts over from the top. The
    // pointer holds until the next call.
    const float* FrameAt(int64_t frame);

private:
    struct Impl;
    AudioStreamDecoder() = default;
    bool Restart(std::string* error);
    bool DecodeMore();

    Bytes _bytes;
    std::unique_ptr<Impl> _impl;
    int _channels = 0;
    int _sampleRate = 0;
    int64_t _frames = 0;
    std::vector<float> _window; // decoded frames [_windowStart, _windowStart + size / channels)
    int64_t _windowStart = 0;
    bool _ended = false;
};

} // namespace Engine
