#pragma once
// Helpers shared by the media module's decoders.
#include <string>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include "engine/media/MediaBackend.h"

namespace Engine::Media {

inline std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The library's own notes (e.g. on an encoder's priming samples) would reach the player's terminal;
// every failure is reported by the engine, naming the file.
inline void Quiet() {
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
}

AudioStream* OpenAudio(Bytes bytes, std::string* error);
VideoStream* OpenVideo(const std::string& path, VideoInfo* info, std::string* error);

} // namespace Engine::Media
