#pragma once
// What the media module (libavformat/libavcodec, loaded only when a sound is streamed or a video
// plays) offers the engine. The module is a separate shared object, so a run that decodes nothing
// never maps those libraries: start-up and memory stay those of the game.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Media {

class AudioStream {
public:
    virtual ~AudioStream() = default;
    virtual int Channels() const = 0; // 1 or 2
    virtual int SampleRate() const = 0;
    virtual int64_t Frames() const = 0; // as the container states it; 0 when unknown
    // One frame's interleaved samples; null past the end or after a decode error. Valid until the
    // next call.
    virtual const float* FrameAt(int64_t frame) = 0;
};

struct VideoInfo {
    int width = 0;
    int height = 0;
    double frameRate = 0;
    double duration = 0;
};

class VideoStream {
public:
    virtual ~VideoStream() = default;
    // The next frame; false at the end or on an error (then `error` says which).
    virtual bool Next(double& frameTime, std::string& error) = 0;
    virtual bool ConvertCurrent(std::vector<uint8_t>& rgba, std::string& error) = 0;
    virtual bool Rewind(std::string& error) = 0;
};

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

struct Api {
    // Null with `error` set when nothing decodable is there.
    AudioStream* (*openAudio)(Bytes bytes, std::string* error);
    VideoStream* (*openVideo)(const std::string& path, VideoInfo* info, std::string* error);
};

// The module's one entry point, looked up by name.
inline constexpr const char* EntryPoint = "PlushkoMediaApi";
using EntryFunction = const Api* (*)();

// Loads the module on first use; null with the reason when it cannot be loaded.
const Api* Load(std::string* error = nullptr);

} // namespace Engine::Media
