#pragma once
// A decoded sound: float samples at the mixer's rate, mono or stereo, immutable once made.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioStreamDecoder;

// The one sample format every clip is converted to at load, so mixing never converts.
inline constexpr int kMixerSampleRate = 48000;
inline constexpr int kMixerChannels = 2;

class AudioClip {
public:
    // Decodes a WAV file (PCM 8/16/24/32-bit, float, and the other encodings SDL reads). The clip
    // is named after the file without its extension. On failure answers null and fills `error`.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> LoadWavFromMemory(std::string name, const void* data, size_t size,
                                                        std::string* error = nullptr);
    // A compressed sound (Ogg Opus, Vorbis...) kept as its file's bytes and decoded while it plays.
    // One at another rate than the mixer's is decoded whole and converted instead.
    static std::shared_ptr<AudioClip> LoadCompressed(const std::string& path, std::string* error = nullptr);
    // Interleaved float samples at any rate; converted to the mixer rate when it differs.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int sampleRate, std::string* error = nullptr);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int Channels() const { return _channels; }
    // Always the mixer rate; `SourceFrequency` is the rate the clip was authored at.
    int Frequency() const { return kMixerSampleRate; }
    int SourceFrequency() const { return _sourceFrequency; }
    // Length in frames (one sample per channel).
    size_t Samples() const { return _frames; }
    float Length() const { return static_cast<float>(static_cast<double>(_frames) / kMixerSampleRate); }
    // Null for a streamed clip: a voice then decodes it through its own OpenStream().
    const float* Data() const { return _compressed ? nullptr : _data.data(); }
    bool IsStreamed() const { return _compressed != nullptr; }
    std::unique_ptr<AudioStreamDecoder> OpenStream() const;

private:
    AudioClip() = default;
    std::string _name;
    std::vector<float> _data;
    size_t _frames = 0;
    int _channels = 1;
    int _sourceFrequency = kMixerSampleRate;
    std::shared_ptr<const std::vector<uint8_t>> _compressed;
};

} // namespace Engine
