/*
 * Sets the level of a finished sample Buffer, fades its ends and stores it as a 16-bit PCM WAV
 * file. Normalize relies on Peak for its scale. WriteWav works on a temporary file and renames it
 * only after everything has been written and closed.
 */
#include "Dsp.h"

#include <algorithm>
#include <cstdio>

namespace Synth {

double Buffer::Peak() const {
    double peak = 0;
    for (double v : data)
        peak = std::max(peak, std::abs(v));
    return peak;
}

void Buffer::Normalize(double peak) {
    const double current = Peak();
    // Silent and empty buffers stay as they are; scaling them would divide by zero.
    if (current <= 0) return;
    for (double& v : data)
        v *= peak / current;
}

void Buffer::FadeEdges(double seconds) {
    // Capped at half the length so the two fades never overlap in a very short sound.
    const size_t n = std::min(frames / 2, static_cast<size_t>(seconds * sampleRate));
    for (size_t i = 0; i < n; ++i) {
        // The gain is 0 on the outermost frames and climbs inward. At 48000 Hz, 0.003 seconds
        // gives 144 steps.
        const double g = static_cast<double>(i) / static_cast<double>(n);
        for (int c = 0; c < channels; ++c) {
            data[i * channels + c] *= g;
            data[(frames - 1 - i) * channels + c] *= g;
        }
    }
}

namespace {
// Shifting out single bytes gives the little-endian order WAV requires, whatever the host's own
// order.
void PutU32(std::FILE* f, uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void PutU16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
} // namespace

bool WriteWav(const std::string& path, const Buffer& buffer) {
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(buffer.data.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36.
    PutU32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutU32(f, 16);
    PutU16(f, 1); // PCM
    PutU16(f, static_cast<uint16_t>(buffer.channels));
    PutU32(f, static_cast<uint32_t>(buffer.sampleRate));
    PutU32(f, static_cast<uint32_t>(buffer.sampleRate * buffer.channels * 2));
    PutU16(f, static_cast<uint16_t>(buffer.channels * 2));
    PutU16(f, 16);
    std::fwrite("data", 1, 4, f);
    PutU32(f, dataBytes);
    std::vector<unsigned char> pcm(buffer.data.size() * 2);
    for (size_t i = 0; i < buffer.data.size(); ++i) {
        // Without the clamp, a sample beyond full scale would not fit in 16 bits.
        const double clamped = std::clamp(buffer.data[i], -1.0, 1.0);
        const auto s = static_cast<int16_t>(std::lround(clamped * 32767.0));
        pcm[2 * i] = static_cast<unsigned char>(s & 0xff);
        pcm[2 * i + 1] = static_cast<unsigned char>((s >> 8) & 0xff);
    }
    const bool ok = std::fwrite(pcm.data(), 1, pcm.size(), f) == pcm.size();
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed
    // write.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Synth
