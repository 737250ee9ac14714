#include "Sounds.h"

#include "Instruments.h"

namespace Synth {
namespace {

constexpr double kBeat = 0.5; // 120 beats a minute
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 12;

struct Chord {
    int root;     // bass note
    int tones[3]; // chord tones around middle C
};
// C, Am, F, G / C, Em, F, G / Am, F, C, G: the last bar leads back into the first.
const Chord kChords[kBars] = {
    {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}},
    {48, {60, 64, 67}}, {40, {55, 59, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}},
    {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {60, 64, 67}}, {43, {55, 59, 62}},
};

struct Note {
    int bar;
    double beat;
    double length; // in beats
    int pitch;
};
const Note kMelody[] = {
    {0, 0, 1, 76},  {0, 1, 1, 79},   {0, 2, 2, 84},     {1, 0, 0.5, 83}, {1, 0.5, 0.5, 81}, {1, 1, 1, 79},
    {1, 2, 2, 76},  {2, 0, 1, 77},   {2, 1, 1, 81},     {2, 2, 1, 84},   {2, 3, 1, 81},     {3, 0, 3, 79},
    {3, 3, 1, 74},  {4, 0, 0.5, 76}, {4, 0.5, 0.5, 79}, {4, 1, 1, 84},   {4, 2, 1, 86},     {4, 3, 1, 84},
    {5, 0, 2, 83},  {5, 2, 2, 79},   {6, 0, 1, 81},     {6, 1, 1, 79},   {6, 2, 1, 77},     {6, 3, 1, 81},
    {7, 0, 4, 79},  {8, 0, 1, 84},   {8, 1, 1, 83},     {8, 2, 1, 81},   {8, 3, 1, 76},     {9, 0, 1, 77},
    {9, 1, 1, 81},  {9, 2, 2, 84},   {10, 0, 1, 88},    {10, 1, 1, 86},  {10, 2, 1, 84},    {10, 3, 1, 79},
    {11, 0, 1, 83}, {11, 1, 1, 86},  {11, 2, 2, 79},
};

// Echoes of the melody, computed around the loop so the tail of the last bar sounds over the first.
void AddEcho(Buffer& out, const Buffer& dry, double delaySeconds, double feedback, double wet) {
    const long long delay = std::llround(delaySeconds * out.sampleRate);
    double gain = wet;
    for (int tap = 1; tap <= 6; ++tap, gain *= feedback) {
        for (size_t i = 0; i < dry.frames; ++i) {
            // Alternate sides for a gentle ping-pong.
            const int from = tap % 2 ? 0 : 1;
            const double v = dry.data[i * 2 + from] * gain;
            out.Add(static_cast<long long>(i) + delay * tap, 1 - from, v);
        }
    }
}

} // namespace

Buffer MakeMusic(int sampleRate) {
    Buffer out(sampleRate, 2, kBars * kBar, true);
    Buffer melody(sampleRate, 2, kBars * kBar, true);
    Noise noise(12345);

    for (int bar = 0; bar < kBars; ++bar) {
        const double t0 = bar * kBar;
        const Chord& chord = kChords[bar];
        for (int k = 0; k < 3; ++k)
            Pad(out, t0, kBar - 0.05, chord.tones[k], 0.05, -0.4 + 0.4 * k);
        // Bass on one and three, a bounce to the octave before three.
        Bass(out, t0, 1.4 * kBeat, chord.root, 0.24);
        Bass(out, t0 + 1.5 * kBeat, 0.4 * kBeat, chord.root + 12, 0.14);
        Bass(out, t0 + 2 * kBeat, 1.4 * kBeat, chord.root, 0.22);
        // An eighth-note arpeggio over the chord.
        static const int kPattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int e = 0; e < 8; ++e)
            Pluck(out, t0 + e * kBeat / 2, kBeat / 2, chord.tones[kPattern[e]] + 12, 0.06,
                  e % 2 ? 0.35 : -0.35);
        // Light drums.
        Kick(out, t0, 0.35);
        Kick(out, t0 + 2 * kBeat, 0.3);
        Snare(out, t0 + kBeat, 0.12, noise);
        Snare(out, t0 + 3 * kBeat, 0.12, noise);
        for (int e = 0; e < 8; ++e)
            HiHat(out, t0 + e * kBeat / 2, e % 2 ? 0.05 : 0.08, noise);
    }
    for (const Note& n : kMelody)
        Bell(melody, n.bar * kBar + n.beat * kBeat, n.length * kBeat * 0.9, n.pitch, 0.24, 0.1);

    for (size_t i = 0; i < out.data.size(); ++i)
        out.data[i] += melody.data[i];
    AddEcho(out, melody, 0.75 * kBeat, 0.35, 0.25);
    out.Normalize(0.8);
    return out;
}

} // namespace Synth
