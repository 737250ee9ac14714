#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

#include "engine/audio/AudioStreamDecoder.h"

namespace Engine {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// One SDL conversion of a whole buffer; answers false with SDL's reason.
bool Convert(SDL_AudioFormat fromFormat, int fromChannels, int fromRate, int toChannels, int toRate,
             const void* data, size_t bytes, std::vector<float>& out, std::string* error) {
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, fromFormat, static_cast<Uint8>(fromChannels), fromRate, AUDIO_F32SYS,
                                  static_cast<Uint8>(toChannels), toRate);
    if (built < 0) {
        SetError(error, std::string("unsupported sample format: ") + SDL_GetError());
        return false;
    }
    if (bytes > static_cast<size_t>(INT32_MAX / std::max(1, cvt.len_mult))) {
        SetError(error, "sound data too large");
        return false;
    }
    std::vector<Uint8> buffer(bytes * static_cast<size_t>(cvt.len_mult) + 64);
    if (bytes) std::memcpy(buffer.data(), data, bytes);
    cvt.len = static_cast<int>(bytes);
    cvt.buf = buffer.data();
    if (built > 0 && bytes > 0 && SDL_ConvertAudio(&cvt) < 0) {
        SetError(error, std::string("conversion failed: ") + SDL_GetError());
        return false;
    }
    const size_t outBytes = built > 0 ? static_cast<size_t>(cvt.len_cvt) : bytes;
    out.resize(outBytes / sizeof(float));
    if (!out.empty()) std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
    return true;
}

// Rate conversion to the mixer rate. The clip is padded on both sides with its own other end, so a
// clip played in a loop has no seam where the resampler would otherwise see silence.
bool ToMixerRate(std::vector<float>& samples, int channels, int rate, std::string* error) {
    if (rate == kMixerSampleRate) return true;
    const size_t frames = samples.size() / channels;
    if (frames == 0) return true;
    const int g = std::gcd(rate, kMixerSampleRate);
    const size_t inStep = static_cast<size_t>(rate / g);
    const size_t outStep = static_cast<size_t>(kMixerSampleRate / g);
    size_t pad = 0;
    if (inStep <= 4096) pad = inStep * std::max<size_t>(1, (512 + inStep - 1) / inStep);

    std::vector<float> padded((frames + 2 * pad) * channels);
    for (size_t i = 0; i < frames + 2 * pad; ++i) {
        // Frame i of the padded buffer is frame (i - pad) of the clip, wrapped around its length.
        const size_t src = (i + frames * ((pad / frames) + 1) - pad) % frames;
        std::memcpy(&padded[i * channels], &samples[src * channels], sizeof(float) * channels);
    }
    std::vector<float> converted;
    if (!Convert(AUDIO_F32SYS, channels, rate, channels, kMixerSampleRate, padded.data(),
                 padded.size() * sizeof(float), converted, error))
        return false;
    const size_t outFrames = static_cast<size_t>(
        std::llround(static_cast<double>(frames) * kMixerSampleRate / static_cast<double>(rate)));
    const size_t offset = pad / inStep * outStep;
    samples.assign(outFrames * channels, 0.f);
    const size_t available = converted.size() / channels;
    for (size_t i = 0; i < outFrames && offset + i < available; ++i)
        std::memcpy(&samples[i * channels], &converted[(offset + i) * channels], sizeof(float) * channels);
    return true;
}

std::shared_ptr<AudioClip> FromSdl(std::string name, SDL_RWops* rw, std::string* error) {
    if (!rw) {
        SetError(error, std::string("cannot open: ") + SDL_GetError());
        return nullptr;
    }
    // A cut-off file is an error rather than a shorter sound.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length)) {
        SetError(error, SDL_GetError());
        return nullptr;
    }
    struct Free {
        Uint8* p;
        ~Free() { SDL_FreeWAV(p); }
    } freeLater{buffer};
    if (wavFormat.channels < 1 || wavFormat.freq <= 0) {
        SetError(error, "unsupported channel layout or rate");
        return nullptr;
    }
    const int frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * wavFormat.channels;
    if (frameBytes <= 0 || length < static_cast<Uint32>(frameBytes)) {
        SetError(error, "holds no sound data");
        return nullptr;
    }
    const int channels = wavFormat.channels >= 2 ? 2 : 1;
    std::vector<float> samples;
    if (!Convert(wavFormat.format, wavFormat.channels, wavFormat.freq, channels, wavFormat.freq, buffer,
                 length - length % static_cast<Uint32>(frameBytes), samples, error))
        return nullptr;
    return AudioClip::Create(std::move(name), std::move(samples), channels, wavFormat.freq, error);
}

uint64_t LittleEndian(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// The header and the last page of an Ogg Opus file. False with `error` empty when the file is not
// Ogg Opus at all (another codec may still read it); false with `error` set when it is, but damaged.
bool ReadOggOpus(const std::vector<uint8_t>& b, int& channels, int64_t& frames, std::string& error) {
    constexpr size_t kPageHeader = 27;
    auto isPage = [&](size_t at) {
        return at + kPageHeader <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0;
    };
    if (!isPage(0) || b[4] != 0) return false;
    const size_t segments = b[26];
    const size_t packet = kPageHeader + segments;
    if (packet + 19 > b.size() || std::memcmp(&b[packet], "OpusHead", 8) != 0) return false;
    if (b[packet + 9] < 1) {
        error = "damaged: its Opus header names no channels";
        return false;
    }
    channels = b[packet + 9] >= 2 ? 2 : 1;
    const auto preSkip = static_cast<int64_t>(LittleEndian(&b[packet + 10], 2));
    // The last page ends the file exactly; its granule position is the length plus the pre-skip.
    for (size_t at = b.size() >= kPageHeader ? b.size() - kPageHeader : 0;; --at) {
        if (isPage(at) && b[at + 4] == 0) {
            const size_t count = b[at + 26];
            size_t end = at + kPageHeader + count;
            for (size_t i = 0; i < count && end <= b.size(); ++i)
                end += b[at + kPageHeader + i];
            if (end == b.size()) {
                const auto granule = static_cast<int64_t>(LittleEndian(&b[at + 6], 8));
                frames = granule - preSkip;
                if (granule < 0 || frames <= 0) break;
                return true;
            }
        }
        if (at == 0) break;
    }
    error = "damaged: it is cut short or its last page is broken";
    return false;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string* error) {
    return FromSdl(std::filesystem::path(path).stem().string(), SDL_RWFromFile(path.c_str(), "rb"), error);
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFromMemory(std::string name, const void* data, size_t size,
                                                        std::string* error) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        SetError(error, "no data");
        return nullptr;
    }
    return FromSdl(std::move(name), SDL_RWFromConstMem(data, static_cast<int>(size)), error);
}

std::shared_ptr<AudioClip> AudioClip::LoadCompressed(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open the file");
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size <= 0 || size > INT32_MAX) {
        SetError(error, size <= 0 ? "the file is empty" : "sound data too large");
        return nullptr;
    }
    bytes->resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes->data()), size)) {
        SetError(error, "cannot read the file");
        return nullptr;
    }
    std::string name = std::filesystem::path(path).stem().string();
    std::string why;
    // Ogg Opus says its channels and length in its pages: the clip is ready without the decoder, so
    // a run that never plays it never loads the media libraries.
    int opusChannels = 0;
    int64_t opusFrames = 0;
    if (ReadOggOpus(*bytes, opusChannels, opusFrames, why)) {
        std::shared_ptr<AudioClip> clip(new AudioClip());
        clip->_name = std::move(name);
        clip->_channels = opusChannels;
        clip->_frames = static_cast<size_t>(opusFrames);
        clip->_compressed = std::move(bytes);
        return clip;
    }
    if (!why.empty()) {
        SetError(error, why);
        return nullptr;
    }
    auto decoder = AudioStreamDecoder::Open(bytes, &why);
    if (!decoder) {
        SetError(error, why);
        return nullptr;
    }
    const int channels = decoder->Channels();
    if (decoder->SampleRate() != kMixerSampleRate || decoder->Frames() <= 0) {
        // Not streamable as it is: decode it whole (and convert it) like any other clip.
        std::vector<float> samples;
        for (int64_t f = 0;; ++f) {
            const float* frame = decoder->FrameAt(f);
            if (!frame) break;
            samples.insert(samples.end(), frame, frame + channels);
        }
        if (samples.empty()) {
            SetError(error, "holds no sound data");
            return nullptr;
        }
        return Create(std::move(name), std::move(samples), channels, decoder->SampleRate(), error);
    }
    // Decoding all of it here would cost the start-up what streaming saves; the first frame shows
    // that the codec takes it, and later damage plays as silence.
    if (!decoder->FrameAt(0)) {
        SetError(error, "damaged: no sound decodes from it");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_channels = channels;
    clip->_frames = static_cast<size_t>(decoder->Frames());
    clip->_compressed = std::move(bytes);
    return clip;
}

std::unique_ptr<AudioStreamDecoder> AudioClip::OpenStream() const {
    return _compressed ? AudioStreamDecoder::Open(_compressed) : nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int sampleRate, std::string* error) {
    if (channels != 1 && channels != 2) {
        SetError(error, "a clip has one or two channels");
        return nullptr;
    }
    if (sampleRate <= 0) {
        SetError(error, "the sample rate must be positive");
        return nullptr;
    }
    samples.resize(samples.size() - samples.size() % channels);
    if (!ToMixerRate(samples, channels, sampleRate, error)) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_channels = channels;
    clip->_sourceFrequency = sampleRate;
    clip->_frames = samples.size() / channels;
    clip->_data = std::move(samples);
    return clip;
}

} // namespace Engine
