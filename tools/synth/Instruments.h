#pragma once
// Voices of the synthesiser. Each adds one note or hit into a buffer at a start time in seconds.
#include "Dsp.h"

namespace Synth {

// A soft mallet bell: the melody voice and most pickups.
void Bell(Buffer& out, double start, double duration, double note, double gain, double pan = 0,
          double brightness = 1.0);
// A plucked string made by frequency modulation whose depth falls away.
void Pluck(Buffer& out, double start, double duration, double note, double gain, double pan = 0);
// A slow, warm chord tone.
void Pad(Buffer& out, double start, double duration, double note, double gain, double pan = 0);
// A round bass note.
void Bass(Buffer& out, double start, double duration, double note, double gain);
// A brass-like tone for fanfares.
void Brass(Buffer& out, double start, double duration, double note, double gain, double pan = 0);

void Kick(Buffer& out, double start, double gain);
void Snare(Buffer& out, double start, double gain, Noise& noise);
void HiHat(Buffer& out, double start, double gain, Noise& noise, double pan = 0.2);

} // namespace Synth
