/*
 * Declares generators that each take a sample rate and return a Buffer by value; a result meant
 * for WriteOpus has to be made at 48000.
 */
#pragma once
// Every sound of the game, one function each.
#include "Dsp.h"

namespace Synth {

Buffer MakeMusic(int sampleRate);
Buffer MakeButtonClick(int sampleRate);
Buffer MakeGoDown(int sampleRate);
Buffer MakeToyFall(int sampleRate);
Buffer MakeCollectCommon(int sampleRate);
Buffer MakeCollectGood(int sampleRate);
Buffer MakeCollectBad(int sampleRate);
Buffer MakeCollectMoney(int sampleRate);
Buffer MakeBonusForToy(int sampleRate);
Buffer MakeButtonUpgrade(int sampleRate);
Buffer MakeBonus(int sampleRate);
Buffer MakeEndGame(int sampleRate);

} // namespace Synth
