// The media module's entry point: the engine finds it by name after loading the module.
#include "engine/media/plugin/Ffmpeg.h"

extern "C" __attribute__((visibility("default"))) const Engine::Media::Api* PlushkoMediaApi() {
    static const Engine::Media::Api api{&Engine::Media::OpenAudio, &Engine::Media::OpenVideo};
    return &api;
}
