#pragma once
// The small toolbox the game's sounds are made from: oscillators, envelopes, filters, a seeded noise
// source, a buffer that can wrap around (for seamless loops) and a 16-bit WAV writer.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Synth {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;

inline double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Deterministic noise, so every build writes the same files.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9e3779b9u) : _state(seed ? seed : 1) {}
    double Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<double>(_state) / 2147483648.0 - 1.0;
    }

private:
    uint32_t _state;
};

// A band-limited saw-like tone from a few partials with a soft roll-off.
inline double SoftSaw(double phase, double freq, double sampleRate, int maxPartials = 10,
                      double rolloff = 0.8) {
    double sum = 0, weight = 1;
    for (int k = 1; k <= maxPartials && k * freq < sampleRate * 0.45; ++k) {
        sum += std::sin(kTwoPi * k * phase) * weight / k;
        weight *= rolloff;
    }
    return sum;
}

// Odd partials only: a square-like tone, band-limited the same way.
inline double SoftSquare(double phase, double freq, double sampleRate, int maxPartials = 9,
                         double rolloff = 0.85) {
    double sum = 0, weight = 1;
    for (int k = 1; k <= maxPartials && k * freq < sampleRate * 0.45; k += 2) {
        sum += std::sin(kTwoPi * k * phase) * weight / k;
        weight *= rolloff;
    }
    return sum;
}

// Attack, then exponential decay; `release` fades out after `hold` seconds.
inline double Envelope(double t, double attack, double decayRate, double hold = 1e9, double release = 0.05) {
    if (t < 0) return 0;
    double env = t < attack ? t / attack : std::exp(-(t - attack) * decayRate);
    if (t > hold) env *= std::max(0.0, 1.0 - (t - hold) / release);
    return env;
}

// A state-variable filter (trapezoidal form, stable at any cutoff): low, band and high outputs.
class Svf {
public:
    void Set(double cutoffHz, double q, double sampleRate) {
        const double g = std::tan(kPi * std::min(cutoffHz, sampleRate * 0.45) / sampleRate);
        _k = 1.0 / q;
        _a1 = 1.0 / (1.0 + g * (g + _k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }
    void Process(double in) {
        const double v3 = in - _ic2;
        const double v1 = _a1 * _ic1 + _a2 * v3;
        const double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        _ic1 = 2 * v1 - _ic1;
        _ic2 = 2 * v2 - _ic2;
        _low = v2;
        _band = v1;
        _high = in - _k * v1 - v2;
    }
    double Low() const { return _low; }
    double Band() const { return _band; }
    double High() const { return _high; }

private:
    double _k = 1, _a1 = 1, _a2 = 0, _a3 = 0, _ic1 = 0, _ic2 = 0, _low = 0, _band = 0, _high = 0;
};

// Interleaved samples; writes past the end wrap to the start when the buffer is a loop.
struct Buffer {
    Buffer(int sampleRate_, int channels_, double seconds, bool loops_)
        : sampleRate(sampleRate_), channels(channels_), loops(loops_),
          frames(static_cast<size_t>(std::llround(seconds * sampleRate_))), data(frames * channels_, 0.0) {}
    void Add(long long frame, int channel, double value) {
        if (frames == 0) return;
        if (loops) {
            frame %= static_cast<long long>(frames);
            if (frame < 0) frame += static_cast<long long>(frames);
        } else if (frame < 0 || frame >= static_cast<long long>(frames)) {
            return;
        }
        data[static_cast<size_t>(frame) * channels + channel] += value;
    }
    // Equal-power placement of a mono value; -1 is left, 1 right.
    void AddPanned(long long frame, double value, double pan) {
        if (channels == 1) return Add(frame, 0, value);
        const double angle = (pan + 1) * kPi / 4;
        Add(frame, 0, value * std::cos(angle));
        Add(frame, 1, value * std::sin(angle));
    }
    double Peak() const;
    void Normalize(double peak);
    // A short fade at both ends, for one-shot sounds.
    void FadeEdges(double seconds);

    int sampleRate;
    int channels;
    bool loops;
    size_t frames;
    std::vector<double> data;
};

bool WriteWav(const std::string& path, const Buffer& buffer);
// Ogg Opus at 48 kHz (the buffer's rate must be 48000); `bitRate` in bits per second.
bool WriteOpus(const std::string& path, const Buffer& buffer, int bitRate);

} // namespace Synth
