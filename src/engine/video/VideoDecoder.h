#pragma once
// Decodes the video stream of a file (any container and codec libavformat/libavcodec know, .mp4 in
// practice) frame by frame into RGBA pixels. Audio streams are ignored. Only local files are read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False with `Error()` set when the file cannot be opened or holds no decodable video.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const;
    const std::string& Error() const { return _error; }

    int Width() const { return _width; }
    int Height() const { return _height; }
    double FrameRate() const { return _frameRate; }
    double Duration() const { return _duration; } // seconds, 0 when unknown

    // Decodes the next frame; false at the end of the stream or on a decoding error. The frame's
    // presentation time (seconds) is in `FrameTime()`; its pixels are converted only on request.
    bool Next();
    double FrameTime() const { return _frameTime; }
    // Converts the current frame into `rgba` (Width() * Height() * 4 bytes, rows from the top).
    bool ConvertCurrent(std::vector<uint8_t>& rgba);
    // Back to the first frame.
    bool Rewind();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _error;
    int _width = 0;
    int _height = 0;
    double _frameRate = 0;
    double _duration = 0;
    double _frameTime = 0;
};

} // namespace Engine
