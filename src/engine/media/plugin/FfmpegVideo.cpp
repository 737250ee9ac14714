// The ffmpeg side of video playback: a local file decoded frame by frame, converted to RGBA on request.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "engine/media/plugin/Ffmpeg.h"

namespace Engine::Media {
namespace {

// OpenVideo fills the members one after another and may give up partway. The destructor copes with
// a half-built object, since these free functions accept null.
class FfmpegVideoStream final : public VideoStream {
public:
    ~FfmpegVideoStream() override {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
    bool Next(double& frameTime, std::string& error) override;
    bool ConvertCurrent(std::vector<uint8_t>& rgba, std::string& error) override;
    bool Rewind(std::string& error) override;

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    int stream = -1;
    double timeBase = 0;
    double frameRate = 30;
    int width = 0, height = 0;
    bool draining = false;
    bool hasFrame = false;
};

// Receives first and reads packets only when the decoder asks for more. One call may read several
// packets, since a codec can hold frames back for reordering. Reaching the end leaves error
// untouched, so pass it in empty to tell the end from a failure.
bool FfmpegVideoStream::Next(double& frameTime, std::string& error) {
    FfmpegVideoStream& d = *this;
    for (;;) {
        int rc = avcodec_receive_frame(d.codec, d.frame);
        if (rc == 0) {
            int64_t pts = d.frame->best_effort_timestamp;
            double t = pts != AV_NOPTS_VALUE ? pts * d.timeBase : frameTime + 1.0 / frameRate;
            // Times count from the file's own start: pts 180000 in ticks of 1/90000 s is 2.0, and
            // a start_time of 1400000 microseconds makes it 0.6.
            if (d.format->start_time != AV_NOPTS_VALUE)
                t -= d.format->start_time / static_cast<double>(AV_TIME_BASE);
            frameTime = t < 0 ? 0 : t;
            d.hasFrame = true;
            return true;
        }
        if (rc == AVERROR_EOF) return false;
        if (rc != AVERROR(EAGAIN)) {
            error = "decoding failed: " + AvError(rc);
            return false;
        }
        if (d.draining) return false;
        // Feed the decoder the next packet of our stream; at the end of the file, drain it.
        for (;;) {
            rc = av_read_frame(d.format, d.packet);
            if (rc < 0) {
                d.draining = true;
                // A null packet starts draining: the decoder gives up the frames it still holds
                // and then reports AVERROR_EOF.
                avcodec_send_packet(d.codec, nullptr);
                break;
            }
            bool ours = d.packet->stream_index == d.stream;
            if (ours) rc = avcodec_send_packet(d.codec, d.packet);
            av_packet_unref(d.packet);
            if (ours) {
                if (rc < 0 && rc != AVERROR(EAGAIN)) {
                    error = "decoding failed: " + AvError(rc);
                    return false;
                }
                break;
            }
        }
    }
}

// Converts the frame Next decoded last, so it needs a successful Next since opening or rewinding.
// A frame whose size differs from the one found at opening is refused.
bool FfmpegVideoStream::ConvertCurrent(std::vector<uint8_t>& rgba, std::string& error) {
    if (!hasFrame) return false;
    AVFrame* f = frame;
    if (f->width != width || f->height != height) return false;
    // Reuses the context while the parameters stay the same and replaces it, freeing the old one,
    // when the pixel format changes; the result must therefore go back into sws.
    sws = sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), width, height,
                               AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) {
        error = "no pixel conversion for this video";
        return false;
    }
    rgba.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding: 1920 pixels take 7680 bytes, and 1080 such rows 8294400.
    int dstStride[4] = {width * 4, 0, 0, 0};
    sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstStride);
    return true;
}

bool FfmpegVideoStream::Rewind(std::string& error) {
    // Tries the stream's time 0 or a keyframe before it; if that is refused, the second call
    // accepts whatever point of the file lies closest to 0.
    if (av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(format, -1, INT64_MIN, 0, INT64_MAX, 0) < 0) {
        error = "cannot rewind";
        return false;
    }
    // Without the flush the decoder could still return frames from before the seek, or AVERROR_EOF
    // after a drain.
    avcodec_flush_buffers(codec);
    draining = false;
    hasFrame = false;
    return true;
}

} // namespace

VideoStream* OpenVideo(const std::string& path, VideoInfo* info, std::string* errorOut) {
    Quiet();
    std::string ignored;
    // Lets the code below write error even when the caller passed null.
    std::string& error = errorOut ? *errorOut : ignored;
    auto impl = std::make_unique<FfmpegVideoStream>();
    // Local files only: a name must never make the demuxer fetch from the network or open other
    // resources through protocol prefixes ("http:", "concat:", "subfile,").
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&impl->format, path.c_str(), nullptr, &options);
    // Opening leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (rc < 0) {
        error = "cannot open '" + path + "': " + AvError(rc);
        return nullptr;
    }
    if ((rc = avformat_find_stream_info(impl->format, nullptr)) < 0) {
        error = "cannot read '" + path + "': " + AvError(rc);
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || !decoder) {
        error = "no video stream in '" + path + "'";
        return nullptr;
    }
    AVStream* st = impl->format->streams[impl->stream];
    impl->codec = avcodec_alloc_context3(decoder);
    if (!impl->codec || avcodec_parameters_to_context(impl->codec, st->codecpar) < 0) {
        error = "cannot set up the decoder for '" + path + "'";
        return nullptr;
    }
    if ((rc = avcodec_open2(impl->codec, decoder, nullptr)) < 0) {
        error = "cannot open the decoder for '" + path + "': " + AvError(rc);
        return nullptr;
    }
    if (impl->codec->width <= 0 || impl->codec->height <= 0 || impl->codec->width > 8192 ||
        impl->codec->height > 8192) {
        error = "unsupported video size in '" + path + "'";
        return nullptr;
    }
    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    if (!impl->frame || !impl->packet) {
        error = "out of memory";
        return nullptr;
    }
    impl->timeBase = av_q2d(st->time_base);
    impl->width = impl->codec->width;
    impl->height = impl->codec->height;
    // The average rate comes first, then r_frame_rate, then 30; a rate of 30000/1001 gives about
    // 29.97.
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    impl->frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
    VideoInfo found;
    found.width = impl->width;
    found.height = impl->height;
    found.frameRate = impl->frameRate;
    // The container's duration is in microseconds, the stream's in its own ticks; with neither
    // known it stays 0.
    if (impl->format->duration > 0)
        found.duration = impl->format->duration / static_cast<double>(AV_TIME_BASE);
    else if (st->duration > 0)
        found.duration = st->duration * impl->timeBase;
    // Written only on success; the caller then owns the released stream.
    if (info) *info = found;
    return impl.release();
}

} // namespace Engine::Media
