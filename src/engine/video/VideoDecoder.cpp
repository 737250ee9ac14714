#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace Engine {
namespace {
std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}
} // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    int stream = -1;
    double timeBase = 0;
    bool draining = false;
    bool hasFrame = false;

    ~Impl() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

VideoDecoder::VideoDecoder() = default;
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
    Close();
    _error.clear();
    auto impl = std::make_unique<Impl>();
    // Local files only: a name must never make the demuxer fetch from the network or open other
    // resources through protocol prefixes ("http:", "concat:", "subfile,").
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&impl->format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        _error = "cannot open '" + path + "': " + AvError(rc);
        return false;
    }
    if ((rc = avformat_find_stream_info(impl->format, nullptr)) < 0) {
        _error = "cannot read '" + path + "': " + AvError(rc);
        return false;
    }
    const AVCodec* decoder = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || !decoder) {
        _error = "no video stream in '" + path + "'";
        return false;
    }
    AVStream* st = impl->format->streams[impl->stream];
    impl->codec = avcodec_alloc_context3(decoder);
    if (!impl->codec || avcodec_parameters_to_context(impl->codec, st->codecpar) < 0) {
        _error = "cannot set up the decoder for '" + path + "'";
        return false;
    }
    if ((rc = avcodec_open2(impl->codec, decoder, nullptr)) < 0) {
        _error = "cannot open the decoder for '" + path + "': " + AvError(rc);
        return false;
    }
    if (impl->codec->width <= 0 || impl->codec->height <= 0 || impl->codec->width > 8192 ||
        impl->codec->height > 8192) {
        _error = "unsupported video size in '" + path + "'";
        return false;
    }
    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    if (!impl->frame || !impl->packet) {
        _error = "out of memory";
        return false;
    }
    impl->timeBase = av_q2d(st->time_base);
    _width = impl->codec->width;
    _height = impl->codec->height;
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    _frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
    if (impl->format->duration > 0)
        _duration = impl->format->duration / static_cast<double>(AV_TIME_BASE);
    else if (st->duration > 0)
        _duration = st->duration * impl->timeBase;
    _impl = std::move(impl);
    return true;
}

bool VideoDecoder::Next() {
    if (!_impl) return false;
    Impl& d = *_impl;
    for (;;) {
        int rc = avcodec_receive_frame(d.codec, d.frame);
        if (rc == 0) {
            int64_t pts = d.frame->best_effort_timestamp;
            double t = pts != AV_NOPTS_VALUE ? pts * d.timeBase : _frameTime + 1.0 / _frameRate;
            if (d.format->start_time != AV_NOPTS_VALUE)
                t -= d.format->start_time / static_cast<double>(AV_TIME_BASE);
            _frameTime = t < 0 ? 0 : t;
            d.hasFrame = true;
            return true;
        }
        if (rc == AVERROR_EOF) return false;
        if (rc != AVERROR(EAGAIN)) {
            _error = "decoding failed: " + AvError(rc);
            return false;
        }
        if (d.draining) return false;
        // Feed the decoder the next packet of our stream; at the end of the file, drain it.
        for (;;) {
            rc = av_read_frame(d.format, d.packet);
            if (rc < 0) {
                d.draining = true;
                avcodec_send_packet(d.codec, nullptr);
                break;
            }
            bool ours = d.packet->stream_index == d.stream;
            if (ours) rc = avcodec_send_packet(d.codec, d.packet);
            av_packet_unref(d.packet);
            if (ours) {
                if (rc < 0 && rc != AVERROR(EAGAIN)) {
                    _error = "decoding failed: " + AvError(rc);
                    return false;
                }
                break;
            }
        }
    }
}

bool VideoDecoder::ConvertCurrent(std::vector<uint8_t>& rgba) {
    if (!_impl || !_impl->hasFrame) return false;
    Impl& d = *_impl;
    AVFrame* f = d.frame;
    if (f->width != _width || f->height != _height) return false;
    d.sws = sws_getCachedContext(d.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), _width,
                                 _height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.sws) {
        _error = "no pixel conversion for this video";
        return false;
    }
    rgba.resize(static_cast<size_t>(_width) * _height * 4);
    uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {_width * 4, 0, 0, 0};
    sws_scale(d.sws, f->data, f->linesize, 0, f->height, dst, dstStride);
    return true;
}

bool VideoDecoder::Rewind() {
    if (!_impl) return false;
    Impl& d = *_impl;
    if (av_seek_frame(d.format, d.stream, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(d.format, -1, INT64_MIN, 0, INT64_MAX, 0) < 0) {
        _error = "cannot rewind";
        return false;
    }
    avcodec_flush_buffers(d.codec);
    d.draining = false;
    d.hasFrame = false;
    _frameTime = 0;
    return true;
}

} // namespace Engine
