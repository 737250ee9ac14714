/*
 * Paints soft-edged shapes on an 8-bit RGB canvas and encodes that canvas, frame after frame, as
 * MPEG-4 video in an mp4 file through FFmpeg. Discs, boxes and triangles turn the distance from a
 * pixel's centre to their edge into a coverage, and one blending routine clips and writes the
 * pixels. The encoder has a callback paint the canvas, converts the picture to YUV 4:2:0 and moves
 * finished packets to the file. Once the muxer exists, a failure skips the later steps but still
 * reaches the shared release at the end.
 */
#include "Encoder.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace PromoSample {

// `t` is not clamped: 0 gives `a`, 1 gives `b`, and values beyond extrapolate.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void Canvas::VerticalGradient(Rgb top, Rgb bottom) {
    for (int y = 0; y < _height; ++y) {
        // Dividing by height - 1 makes the last row exactly `bottom`: five rows get 0, 0.25, 0.5,
        // 0.75 and 1. A single row takes `top` instead of dividing by zero.
        Rgb c = Mix(top, bottom, _height > 1 ? double(y) / (_height - 1) : 0);
        for (int x = 0; x < _width; ++x)
            Blend(x, y, c, 1);
    }
}

void Canvas::Blend(int x, int y, Rgb color, double alpha) {
    // Shapes loop over their whole bounding box, even off the canvas, and rely on this check to
    // stay inside the pixel buffer.
    if (x < 0 || y < 0 || x >= _width || y >= _height || alpha <= 0) return;
    alpha = std::min(alpha, 1.0);
    uint8_t* p = &_pixels[(size_t(y) * _width + x) * 3];
    const double c[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i) {
        double v = p[i] / 255.0 * (1 - alpha) + std::clamp(c[i], 0.0, 1.0) * alpha;
        // Rounds to nearest: white at alpha 0.5 over black is 127.5, stored as 128.
        p[i] = static_cast<uint8_t>(std::lround(v * 255));
    }
}

void Canvas::Disc(double cx, double cy, double radius, Rgb color, double alpha) {
    const int x0 = int(std::floor(cx - radius - 1)), x1 = int(std::ceil(cx + radius + 1));
    const int y0 = int(std::floor(cy - radius - 1)), y1 = int(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // The edge fades over one pixel: with radius 10, a centre 9.5 away is fully covered,
            // 10 away half and 10.5 away not at all.
            Blend(x, y, color, alpha * std::clamp(radius - d + 0.5, 0.0, 1.0));
        }
}

void Canvas::Box(double x0, double y0, double x1, double y1, Rgb color, double alpha, double corner) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    // Capped at the shorter half side, so the inner box never turns inside out: a 20 by 10 box
    // asked for corner 8 gets 5.
    corner = std::min({corner, hx, hy});
    for (int y = int(std::floor(y0)) - 1; y <= int(std::ceil(y1)) + 1; ++y)
        for (int x = int(std::floor(x0)) - 1; x <= int(std::ceil(x1)) + 1; ++x) {
            // Signed distance to a rounded rectangle.
            double qx = std::abs(x + 0.5 - cx) - (hx - corner), qy = std::abs(y + 0.5 - cy) - (hy - corner);
            double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
            // Negative inside, positive outside. At the centre of a 20 by 10 box with corner 2, qx
            // is -8 and qy is -3, so d is -3 - 2 = -5, the distance to the nearest side.
            double d = outside + std::min(std::max(qx, qy), 0.0) - corner;
            Blend(x, y, color, alpha * std::clamp(0.5 - d, 0.0, 1.0));
        }
}

void Canvas::Triangle(double ax, double ay, double bx, double by, double cx, double cy, Rgb color,
                      double alpha) {
    // Signed distance from a point to the line through two others; the sign tells the side.
    auto edge = [](double px, double py, double x0, double y0, double x1, double y1) {
        double ex = x1 - x0, ey = y1 - y0, len = std::hypot(ex, ey);
        return len > 0 ? ((px - x0) * ey - (py - y0) * ex) / len : 0.0;
    };
    // The third corner shows which side is inside, so the corners may come in either winding
    // order.
    const double sign = edge(cx, cy, ax, ay, bx, by) < 0 ? -1 : 1;
    for (int y = int(std::floor(std::min({ay, by, cy}))) - 1; y <= int(std::ceil(std::max({ay, by, cy}))) + 1;
         ++y)
        for (int x = int(std::floor(std::min({ax, bx, cx}))) - 1;
             x <= int(std::ceil(std::max({ax, bx, cx}))) + 1; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double d = std::min({sign * edge(px, py, ax, ay, bx, by), sign * edge(px, py, bx, by, cx, cy),
                                 sign * edge(px, py, cx, cy, ax, ay)});
            Blend(x, y, color, alpha * std::clamp(d + 0.5, 0.0, 1.0));
        }
}

bool Encode(const std::string& path, int frames, int fps, Canvas& canvas,
            const std::function<void(int)>& draw, std::string& error) {
    const int w = canvas.Width(), h = canvas.Height();
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "mp4", path.c_str()) < 0 || !oc) {
        error = "no mp4 muxer";
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = codec ? avformat_new_stream(oc, nullptr) : nullptr;
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                     nullptr, nullptr);
    bool ok = stream && ctx && frame && packet && sws;
    if (!ok) error = "the MPEG-4 encoder is not available";
    if (ok) {
        ctx->width = w;
        ctx->height = h;
        // One tick per frame, so the frame index serves as its timestamp.
        ctx->time_base = {1, fps};
        ctx->framerate = {fps, 1};
        ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        ctx->gop_size = fps;
        ctx->max_b_frames = 0;
        // Constant quality: small files that still look clean at the panel's size.
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ctx->global_quality = FF_QP2LAMBDA * 4;
        // Must be set before the codec is opened: such containers keep the codec headers in the
        // file header.
        if (oc->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(ctx, codec, nullptr) == 0 &&
             avcodec_parameters_from_context(stream->codecpar, ctx) >= 0;
        stream->time_base = ctx->time_base;
        stream->avg_frame_rate = ctx->framerate;
        ok = ok && avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(oc, nullptr) >= 0;
        if (!ok) error = "cannot start the file";
    }
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            // Writing the header may have changed the stream's time base: frame 1 at 30 fps
            // becomes tick 512 if the stream counts in 1/15360.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(oc, packet) < 0) ok = false;
        }
    };
    for (int i = 0; ok && i < frames; ++i) {
        draw(i);
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = w;
        frame->height = h;
        // A new buffer each round, as the encoder may still hold the last one. The unref below
        // also clears format and size, so they are set again every time.
        ok = av_frame_get_buffer(frame, 0) == 0;
        const uint8_t* src[1] = {canvas.Data()};
        const int stride[1] = {w * 3};
        if (ok) sws_scale(sws, src, stride, 0, h, frame->data, frame->linesize);
        frame->pts = i;
        frame->quality = ctx->global_quality;
        ok = ok && avcodec_send_frame(ctx, frame) == 0;
        if (ok) drain();
        av_frame_unref(frame);
        if (!ok) error = "cannot encode frame " + std::to_string(i);
    }
    if (ok) {
        // A null frame tells the encoder that input has ended, so the drain that follows collects
        // the packets it held back.
        avcodec_send_frame(ctx, nullptr);
        drain();
        // The trailer call stands first so that it runs even if draining failed.
        ok = av_write_trailer(oc) == 0 && ok;
        if (!ok) error = "cannot finish the file";
    }
    // Null if the file was never opened. The release calls below accept null too, so a partial
    // setup takes the same path.
    if (oc->pb) avio_closep(&oc->pb);
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    avformat_free_context(oc);
    return ok;
}

} // namespace PromoSample
