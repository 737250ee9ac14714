/*
 * Synthesises the game's one-shot effects. Each maker opens a mono, non-looping buffer of fixed
 * length, adds oscillators, filtered noise or instrument voices into it, and passes it through
 * Finish. Because Finish sets the peak, gains inside a maker only balance its parts against each
 * other. Whatever a voice adds past the end of the buffer is dropped. Noise seeds are fixed, so
 * repeated runs give the same samples.
 */
#include "Instruments.h"
#include "Sounds.h"

namespace Synth {
namespace {
Buffer Mono(int sampleRate, double seconds) {
    return Buffer(sampleRate, 1, seconds, false);
}

// The fade comes last and brings both ends to zero, so a voice cut off by the buffer's end does
// not click. A peak within the first 3 milliseconds therefore ends up below the requested level.
Buffer Finish(Buffer out, double peak) {
    out.Normalize(peak);
    out.FadeEdges(0.003);
    return out;
}
} // namespace

Buffer MakeButtonClick(int sampleRate) {
    Buffer out = Mono(sampleRate, 0.07);
    Noise noise(7);
    const double sr = sampleRate;
    for (size_t i = 0; i < out.frames; ++i) {
        const double t = i / sr;
        // The layers die at different speeds: the tick falls to about a third in 11 milliseconds,
        // the lower body in 17 and the noise in 2.5, leaving a sharp start and a duller end.
        const double tick = std::sin(kTwoPi * 1900 * t) * std::exp(-t * 90);
        const double body = std::sin(kTwoPi * 700 * t) * std::exp(-t * 60) * 0.5;
        out.Add(static_cast<long long>(i), 0, tick + body + noise.Next() * 0.2 * std::exp(-t * 400));
    }
    return Finish(out, 0.7);
}

Buffer MakeGoDown(int sampleRate) {
    // Filtered noise whose band falls, over a falling tone: the claw dropping away.
    const double length = 0.9;
    Buffer out = Mono(sampleRate, length);
    Noise noise(11);
    Svf filter;
    const double sr = sampleRate;
    double phase = 0;
    for (size_t i = 0; i < out.frames; ++i) {
        const double t = i / sr;
        const double x = t / length;
        // Sweeps the cutoff from 3650 Hz down to 430 Hz. Set changes only the coefficients and
        // keeps the filter's memory, so it can run on every sample.
        filter.Set(3500 * std::pow(0.08, x) + 150, 2.5, sr);
        filter.Process(noise.Next());
        const double f = 900 * std::pow(0.18, x);
        // Phase is summed in turns because the pitch moves; computing f * t with a changing f
        // would sound at the wrong frequency.
        phase += f / sr;
        // A half sine that is zero at both ends. The exponent 0.6 moves its top forward to about
        // 0.28 seconds.
        const double env = std::sin(kPi * std::pow(x, 0.6));
        out.Add(static_cast<long long>(i), 0, (filter.Band() * 0.9 + std::sin(kTwoPi * phase) * 0.25) * env);
    }
    return Finish(out, 0.7);
}

Buffer MakeToyFall(int sampleRate) {
    // A slide down, then a soft thump as the toys land.
    Buffer out = Mono(sampleRate, 0.75);
    const double sr = sampleRate;
    double phase = 0;
    for (size_t i = 0; i < static_cast<size_t>(0.5 * sr); ++i) {
        const double t = i / sr;
        // Falls from 760 Hz to 228 Hz over half a second, with a 2 percent wobble 14 times a
        // second.
        const double f = 760 * std::pow(0.3, t / 0.5) * (1 + 0.02 * std::sin(kTwoPi * 14 * t));
        phase += f / sr;
        out.Add(static_cast<long long>(i), 0,
                SoftSquare(phase, f, sr, 5, 0.6) * 0.5 * Envelope(t, 0.01, 1.5));
    }
    // Starts 20 milliseconds before the slide stops, so no gap opens between them.
    Kick(out, 0.48, 0.9);
    return Finish(out, 0.7);
}

Buffer MakeCollectCommon(int sampleRate) {
    Buffer out = Mono(sampleRate, 0.45);
    // This bell would ring until 0.58 seconds, so the 0.45-second buffer cuts its tail.
    Bell(out, 0.0, 0.08, 84, 0.5, 0, 0.6);
    Bell(out, 0.07, 0.15, 88, 0.5, 0, 0.6);
    return Finish(out, 0.6);
}

Buffer MakeCollectGood(int sampleRate) {
    // Higher and brighter than the common pickup, with a third note.
    Buffer out = Mono(sampleRate, 0.6);
    Bell(out, 0.0, 0.07, 88, 0.5, 0, 1.2);
    Bell(out, 0.06, 0.07, 91, 0.5, 0, 1.2);
    Bell(out, 0.12, 0.2, 96, 0.6, 0, 1.4);
    return Finish(out, 0.65);
}

Buffer MakeCollectBad(int sampleRate) {
    // Two buzzing tones a tritone apart, sagging in pitch: plainly not good news.
    Buffer out = Mono(sampleRate, 0.5);
    const double sr = sampleRate;
    double p1 = 0, p2 = 0;
    Svf filter;
    filter.Set(1800, 0.8, sr);
    for (size_t i = 0; i < out.frames; ++i) {
        const double t = i / sr;
        // Both tones share this factor, so they fall together and keep their interval: 233 Hz ends
        // near 186, 330 Hz at 264.
        const double sag = std::pow(0.8, t / 0.5);
        const double f1 = 233 * sag, f2 = 330 * sag;
        p1 += f1 / sr;
        p2 += f2 / sr;
        filter.Process(SoftSquare(p1, f1, sr) + SoftSquare(p2, f2, sr) * 0.8);
        // The release begins at 0.38 seconds and reaches zero at 0.48, just inside the buffer.
        out.Add(static_cast<long long>(i), 0, filter.Low() * Envelope(t, 0.01, 3.0, 0.38, 0.1));
    }
    return Finish(out, 0.6);
}

Buffer MakeCollectMoney(int sampleRate) {
    // Two coins: a short low ping, then a longer high one with a metallic ring.
    Buffer out = Mono(sampleRate, 0.6);
    const double sr = sampleRate;
    for (int coin = 0; coin < 2; ++coin) {
        const double start = coin * 0.12;
        // The bound subtracts the coin's start offset, so the later coin simply gets fewer
        // samples.
        for (size_t i = 0; i + static_cast<size_t>(start * sr) < out.frames; ++i) {
            const double t = i / sr;
            // t restarts with each coin, so both step from 988 Hz to 1319 Hz after 60
            // milliseconds.
            const double f = t < 0.06 ? 988 : 1319;
            double v = std::sin(kTwoPi * f * t) + 0.4 * std::sin(kTwoPi * f * 2.76 * t) * std::exp(-t * 18) +
                       0.2 * std::sin(kTwoPi * f * 5.4 * t) * std::exp(-t * 30);
            out.Add(static_cast<long long>(i + static_cast<size_t>(start * sr)), 0,
                    v * Envelope(t, 0.002, coin ? 6.0 : 9.0) * (coin ? 0.9 : 0.7));
        }
    }
    return Finish(out, 0.65);
}

Buffer MakeBonusForToy(int sampleRate) {
    // A quick rising sparkle over a held chord.
    Buffer out = Mono(sampleRate, 1.0);
    const int notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i)
        Bell(out, i * 0.055, 0.1, notes[i], 0.45, 0, 1.3);
    // The sparkle's last note starts at 0.22 seconds, so these two quieter bells follow it at
    // nearly the same spacing.
    Bell(out, 0.28, 0.35, 96, 0.35, 0, 0.8);
    Bell(out, 0.28, 0.35, 91, 0.3, 0, 0.8);
    return Finish(out, 0.65);
}

Buffer MakeButtonUpgrade(int sampleRate) {
    // A rising sweep that lands on a bright ding.
    Buffer out = Mono(sampleRate, 0.55);
    const double sr = sampleRate;
    double phase = 0;
    for (size_t i = 0; i < static_cast<size_t>(0.16 * sr); ++i) {
        const double t = i / sr;
        // Climbs two octaves, from 400 Hz to 1600 Hz, in 0.16 seconds.
        const double f = 400 * std::pow(4.0, t / 0.16);
        phase += f / sr;
        out.Add(static_cast<long long>(i), 0,
                SoftSquare(phase, f, sr, 5, 0.5) * 0.35 * std::sin(kPi * t / 0.16));
    }
    // The bells enter 20 milliseconds before the sweep has faded out, which joins the two.
    Bell(out, 0.14, 0.12, 91, 0.5, 0, 1.0);
    Bell(out, 0.14, 0.12, 96, 0.4, 0, 1.0);
    return Finish(out, 0.65);
}

Buffer MakeBonus(int sampleRate) {
    // "Ta-ta-ta-taaa": three short calls and a held major chord.
    Buffer out = Mono(sampleRate, 1.7);
    // The calls start every 0.13 seconds and the chord at 0.39. Each call lasts 0.09 plus Brass's
    // release of 0.15, so it runs into the next.
    const double step = 0.13;
    Brass(out, 0 * step, 0.09, 67, 0.4);
    Brass(out, 1 * step, 0.09, 67, 0.4);
    Brass(out, 2 * step, 0.09, 67, 0.4);
    for (int note : {72, 76, 79})
        Brass(out, 3 * step, 0.9, note, 0.3);
    Bell(out, 3 * step, 0.6, 84, 0.25, 0, 1.2);
    return Finish(out, 0.7);
}

Buffer MakeEndGame(int sampleRate) {
    // A climbing arpeggio that resolves onto a wide chord, longer than the daily bonus call.
    Buffer out = Mono(sampleRate, 2.1);
    // The last climbing note starts at 0.44 seconds and fades by 0.69, overlapping the chord that
    // enters at 0.6.
    const int climb[] = {60, 64, 67, 72, 76};
    for (int i = 0; i < 5; ++i)
        Brass(out, i * 0.11, 0.1, climb[i], 0.35);
    for (int note : {67, 72, 76, 79})
        Brass(out, 0.6, 1.1, note, 0.26);
    Bell(out, 0.6, 0.8, 84, 0.25, 0, 1.2);
    Bell(out, 0.6, 0.8, 91, 0.15, 0, 1.2);
    return Finish(out, 0.7);
}

} // namespace Synth
