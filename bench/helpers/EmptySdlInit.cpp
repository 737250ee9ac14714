// The floor under the game's start-up: a process that only starts SDL2's video and audio on the
// dummy drivers (as a headless run would) and quits. The process benchmark runs it in turns with the
// game and reports the ratio.
#include <SDL.h>

#include <cstdlib>

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
    SDL_Quit();
    return 0;
}
