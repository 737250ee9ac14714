#pragma once
// Writes small WAV files for the audio tests, in any of the encodings the loader must read.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace AudioTest {

inline void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// `samples` are interleaved values in [-1, 1]; `bits` 8, 16 or 24 for PCM, 32 with `isFloat` for float.
inline std::string MakeWav(const std::vector<float>& samples, int channels, int rate, int bits,
                           bool isFloat = false, uint16_t formatTag = 0) {
    const int bytesPerSample = bits / 8;
    std::string data;
    for (float s : samples) {
        if (isFloat) {
            uint32_t raw;
            static_assert(sizeof(raw) == sizeof(s));
            std::memcpy(&raw, &s, 4);
            PutLe(data, raw, 4);
        } else if (bits == 8) {
            PutLe(data, static_cast<uint32_t>(std::lround(128 + s * 127)), 1);
        } else {
            const double scale = bits == 16 ? 32767.0 : 8388607.0;
            PutLe(data, static_cast<uint32_t>(static_cast<int32_t>(std::lround(s * scale))), bytesPerSample);
        }
    }
    std::string out = "RIFF";
    PutLe(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, formatTag ? formatTag : (isFloat ? 3 : 1), 2);
    PutLe(out, static_cast<uint32_t>(channels), 2);
    PutLe(out, static_cast<uint32_t>(rate), 4);
    PutLe(out, static_cast<uint32_t>(rate * channels * bytesPerSample), 4);
    PutLe(out, static_cast<uint32_t>(channels * bytesPerSample), 2);
    PutLe(out, static_cast<uint32_t>(bits), 2);
    out += "data";
    PutLe(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A constant-level mono clip: easy to find again in mixed output.
inline std::vector<float> Level(float value, size_t frames) {
    return std::vector<float>(frames, value);
}

} // namespace AudioTest
