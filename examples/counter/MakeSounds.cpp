// Writes the counter's clips as 16-bit mono WAV files: a click, a coin, a cheer (in the English
// language folder, as a voice line) and a short looping tune.
//   plush_counter_sounds SOUNDS_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <vector>

namespace {
constexpr int Rate = 44100;

// Writes the low byte first whatever the host's byte order, as WAV requires: 0x1234 in two bytes
// goes out as 34 12.
void Put(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Samples `wave` at times from 0 up to, but not including, `seconds`. Two seconds give 88200
// samples and 176400 data bytes. A failed open or write shows only in the result.
bool Write(const std::filesystem::path& path, double seconds, const std::function<double(double)>& wave) {
    const auto count = static_cast<uint32_t>(seconds * Rate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    Put(out, 36 + count * 2, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2); // PCM
    Put(out, 1, 2); // mono
    Put(out, Rate, 4);
    Put(out, Rate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, count * 2, 4);
    for (uint32_t i = 0; i < count; ++i) {
        const double sample = std::clamp(wave(static_cast<double>(i) / Rate), -1.0, 1.0);
        // Goes through int16_t because converting a negative double straight to an unsigned type
        // is undefined.
        Put(out, static_cast<uint16_t>(static_cast<int16_t>(sample * 32000)), 2);
    }
    return static_cast<bool>(out);
}

double Tone(double t, double hz) {
    return std::sin(2 * std::numbers::pi * hz * t);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plush_counter_sounds SOUNDS_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = argv[1];
    std::error_code ec;
    fs::create_directories(dir / "MultiLanguage" / "English", ec);
    bool ok =
        Write(dir / "click.wav", 0.06, [](double t) { return Tone(t, 1800) * std::exp(-t * 70) * 0.6; });
    // `&=` does not short-circuit, so the remaining clips are still written after one fails.
    ok &= Write(dir / "coin.wav", 0.35,
                [](double t) { return (t < 0.08 ? Tone(t, 988) : Tone(t, 1319)) * std::exp(-t * 9) * 0.5; });
    ok &= Write(dir / "MultiLanguage" / "English" / "cheer.wav", 0.6, [](double t) {
        // Climbs four semitones every 0.15 s: about 523, 659, 831 and 1047 Hz.
        const double hz = 523.25 * std::pow(2.0, std::floor(t / 0.15) * 4 / 12.0);
        return Tone(t, hz) * (1 - t / 0.6) * 0.45;
    });
    // Eight notes of 0.25 s fill the two seconds. Each fades in over 25 ms, which avoids a click
    // where the pitch jumps.
    ok &= Write(dir / "tune.wav", 2.0, [](double t) {
        static constexpr double notes[] = {392, 440, 494, 440, 392, 330, 294, 330};
        const double hz = notes[static_cast<int>(t / 0.25) % 8];
        const double phase = std::fmod(t, 0.25);
        return (Tone(t, hz) * 0.25 + Tone(t, hz / 2) * 0.12) * std::min(1.0, phase * 40) *
               std::exp(-phase * 4);
    });
    if (!ok) {
        std::fprintf(stderr, "plush_counter_sounds: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
