/*
 * Renders each voice sample by sample and adds it to whatever the buffer already holds, so notes
 * can overlap and be called in any order unless they share a Noise. A voice turns its start time
 * into a frame, runs past the nominal duration to leave room for a release, and writes through
 * AddPanned. In a looping buffer a late tail therefore wraps round to the beginning. Pitched
 * voices take MIDI note numbers, where 69 is 440 Hz.
 */
#include "Instruments.h"

#include <algorithm>

namespace Synth {
namespace {
// Rounds to the nearest frame, so voices given the same start begin on exactly the same sample.
long long FrameOf(const Buffer& out, double seconds) {
    return std::llround(seconds * out.sampleRate);
}
} // namespace

void Bell(Buffer& out, double start, double duration, double note, double gain, double pan,
          double brightness) {
    const double f = MidiToHz(note);
    const double sr = out.sampleRate;
    // The envelope reaches zero 0.5 seconds after duration, so 0.6 covers the whole release.
    const double tail = duration + 0.6;
    const long long first = FrameOf(out, start);
    const long long count = static_cast<long long>(tail * sr);
    for (long long i = 0; i < count; ++i) {
        const double t = i / sr;
        const double env = Envelope(t, 0.004, 3.2, duration, 0.5);
        double v = std::sin(kTwoPi * f * t);
        // Overtones fade faster the higher they are, so the strike is bright and the ring ends
        // close to a pure sine. brightness scales them but not the fundamental.
        v += 0.35 * brightness * std::sin(kTwoPi * 2 * f * t) * std::exp(-t * 6);
        // Partials near half the sample rate would fold back as false tones. At 48000 Hz the limit
        // is 21600 Hz, so this one drops out for notes above about 7176 Hz.
        if (3.01 * f < sr * 0.45) v += 0.18 * brightness * std::sin(kTwoPi * 3.01 * f * t) * std::exp(-t * 9);
        if (4.2 * f < sr * 0.45) v += 0.08 * brightness * std::sin(kTwoPi * 4.2 * f * t) * std::exp(-t * 14);
        out.AddPanned(first + i, v * env * gain, pan);
    }
}

void Pluck(Buffer& out, double start, double duration, double note, double gain, double pan) {
    const double f = MidiToHz(note);
    const double sr = out.sampleRate;
    const long long first = FrameOf(out, start);
    const long long count = static_cast<long long>((duration + 0.3) * sr);
    for (long long i = 0; i < count; ++i) {
        const double t = i / sr;
        // The modulation depth starts at 2.2 and falls to about a third in 83 milliseconds.
        // Modulator and carrier share one frequency, so the overtones stay harmonic.
        const double index = 2.2 * std::exp(-t * 12);
        const double v = std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * f * t));
        out.AddPanned(first + i, v * Envelope(t, 0.003, 5.0, duration, 0.25) * gain, pan);
    }
}

void Pad(Buffer& out, double start, double duration, double note, double gain, double pan) {
    const double sr = out.sampleRate;
    const long long first = FrameOf(out, start);
    const double release = 0.4;
    const long long count = static_cast<long long>((duration + release) * sr);
    Svf filter;
    filter.Set(1400, 0.7, sr);
    for (long long i = 0; i < count; ++i) {
        const double t = i / sr;
        // Rises over a quarter second and then holds level, unlike Envelope, which decays after
        // its attack. Notes shorter than that never reach full level.
        double env = std::min(1.0, t / 0.25);
        if (t > duration) env *= std::max(0.0, 1.0 - (t - duration) / release);
        double v = 0;
        for (double detune : {-0.08, 0.0, 0.08}) {
            // Three saws 0.08 semitones apart beat slowly against each other: around 440 Hz the
            // outer ones sit about 2 Hz away.
            const double fd = MidiToHz(note + detune);
            v += SoftSaw(fd * t, fd, sr, 8, 0.75);
        }
        // Dividing by three keeps the stack at the level of a single saw.
        filter.Process(v / 3);
        out.AddPanned(first + i, filter.Low() * env * gain, pan);
    }
}

void Bass(Buffer& out, double start, double duration, double note, double gain) {
    const double f = MidiToHz(note);
    const double sr = out.sampleRate;
    const long long first = FrameOf(out, start);
    // The extra 0.08 seconds matches the release passed to Envelope; change both together.
    const long long count = static_cast<long long>((duration + 0.08) * sr);
    for (long long i = 0; i < count; ++i) {
        const double t = i / sr;
        double v = std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2 * f * t) * std::exp(-t * 4);
        out.AddPanned(first + i, v * Envelope(t, 0.006, 2.5, duration, 0.08) * gain, 0);
    }
}

void Brass(Buffer& out, double start, double duration, double note, double gain, double pan) {
    const double sr = out.sampleRate;
    const long long first = FrameOf(out, start);
    const double release = 0.15;
    const long long count = static_cast<long long>((duration + release) * sr);
    Svf filter;
    for (long long i = 0; i < count; ++i) {
        const double t = i / sr;
        // The filter opens with the attack, as a horn brightens when it speaks.
        filter.Set(600 + 2600 * std::min(1.0, t / 0.06) * std::exp(-t * 1.5), 0.9, sr);
        // Vibrato grows in over the first 0.3 seconds, so short notes stay almost steady.
        const double vibrato = 1 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3);
        const double f = MidiToHz(note) * vibrato;
        filter.Process(SoftSaw(f * t, f, sr, 12, 0.85));
        // After a 30-millisecond attack the level settles towards 80 percent, which accents the
        // start.
        double env = std::min(1.0, t / 0.03) * (0.8 + 0.2 * std::exp(-t * 6));
        if (t > duration) env *= std::max(0.0, 1.0 - (t - duration) / release);
        out.AddPanned(first + i, filter.Low() * env * gain, pan);
    }
}

void Kick(Buffer& out, double start, double gain) {
    const double sr = out.sampleRate;
    const long long first = FrameOf(out, start);
    double phase = 0;
    for (long long i = 0; i < static_cast<long long>(0.22 * sr); ++i) {
        const double t = i / sr;
        // The pitch drops from 138 Hz towards 48 Hz, which gives the thump. Phase is summed
        // because the frequency keeps changing.
        const double f = 48 + 90 * std::exp(-t * 30);
        phase += f / sr;
        out.AddPanned(first + i, std::sin(kTwoPi * phase) * std::exp(-t * 14) * gain, 0);
    }
}

// noise is the caller's generator and moves on with every hit, so repeated hits differ. Reordering
// calls that share it changes the samples.
void Snare(Buffer& out, double start, double gain, Noise& noise) {
    const double sr = out.sampleRate;
    const long long first = FrameOf(out, start);
    Svf filter;
    filter.Set(3200, 0.8, sr);
    for (long long i = 0; i < static_cast<long long>(0.18 * sr); ++i) {
        const double t = i / sr;
        filter.Process(noise.Next());
        // A short 185 Hz tone puts a drum body under the noise and dies away before it.
        const double body = std::sin(kTwoPi * 185 * t) * std::exp(-t * 30);
        out.AddPanned(first + i, (filter.Band() * 0.8 * std::exp(-t * 22) + body * 0.5) * gain, -0.1);
    }
}

void HiHat(Buffer& out, double start, double gain, Noise& noise, double pan) {
    const double sr = out.sampleRate;
    const long long first = FrameOf(out, start);
    Svf filter;
    // The cutoff follows the sample rate, 10560 Hz at 48000, and stays below the cap inside
    // Svf::Set.
    filter.Set(sr * 0.22, 0.9, sr);
    for (long long i = 0; i < static_cast<long long>(0.05 * sr); ++i) {
        const double t = i / sr;
        filter.Process(noise.Next());
        // The decay is down to about 2 percent after 50 milliseconds, where the loop stops.
        out.AddPanned(first + i, filter.High() * std::exp(-t * 80) * gain, pan);
    }
}

} // namespace Synth
