/*
 * Wraps a stream from the media backend and caches its size, rate and length. Open creates the
 * stream, Next moves it on a frame, and ConvertCurrent then turns that frame into pixels; without
 * an open stream these calls return false.
 */
#include "engine/video/VideoDecoder.h"

#include "engine/media/MediaBackend.h"

namespace Engine {

struct VideoDecoder::Impl {
    std::unique_ptr<Media::VideoStream> stream;
};

VideoDecoder::VideoDecoder() = default;
// Defined here because unique_ptr needs the complete Impl to delete it.
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::IsOpen() const {
    return _impl != nullptr;
}

void VideoDecoder::Close() {
    _impl.reset();
    _width = _height = 0;
    _frameRate = _duration = _frameTime = 0;
}

bool VideoDecoder::Open(const std::string& path) {
    // Closing first means a failed open leaves no old stream or sizes behind.
    Close();
    _error.clear();
    const Media::Api* media = Media::Load(&_error);
    if (!media) return false;
    Media::VideoInfo info;
    std::unique_ptr<Media::VideoStream> stream(media->openVideo(path, &info, &_error));
    if (!stream) return false;
    // Created only once a stream exists, so a non-null _impl implies a usable stream pointer.
    _impl = std::make_unique<Impl>();
    _impl->stream = std::move(stream);
    _width = info.width;
    _height = info.height;
    _frameRate = info.frameRate;
    _duration = info.duration;
    return true;
}

bool VideoDecoder::Next() {
    return _impl && _impl->stream->Next(_frameTime, _error);
}

bool VideoDecoder::ConvertCurrent(std::vector<uint8_t>& rgba) {
    return _impl && _impl->stream->ConvertCurrent(rgba, _error);
}

bool VideoDecoder::Rewind() {
    if (!_impl || !_impl->stream->Rewind(_error)) return false;
    _frameTime = 0;
    return true;
}

} // namespace Engine
