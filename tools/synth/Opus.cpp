// Ogg Opus output through libavformat/libavcodec: the music loop is kept compressed on disk and
// streamed by the game.
#include <algorithm>
#include <cstdio>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "Dsp.h"

namespace Synth {
namespace {
// Owns the libav objects of one encode, so an early return in WriteOpus releases whatever exists
// so far. The pointers start null because the free functions accept null.
struct Encoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Encoder() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            // Freeing the format context does not close its file, so the file is closed first.
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
    // Moves finished packets from the encoder to the muxer until the encoder wants more input
    // (EAGAIN) or is fully flushed (EOF); both count as success. The write call takes over the
    // packet's data, leaving the packet blank for the next round.
    bool Drain(AVStream* stream) {
        for (;;) {
            int rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return false;
            // avformat_write_header may change the stream's time base, so timestamps are converted
            // from the codec's.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};
} // namespace

// Encodes into a temporary file beside the target and renames it only after the trailer is
// written, so a failed encode leaves an existing file at path untouched.
bool WriteOpus(const std::string& path, const Buffer& buffer, int bitRate) {
    // Nothing here resamples or downmixes, so other rates and layouts are refused.
    if (buffer.sampleRate != 48000 || buffer.channels < 1 || buffer.channels > 2) return false;
    const std::string temporary = path + ".tmp";
    Encoder e;
    const AVCodec* opus = avcodec_find_encoder_by_name("libopus");
    if (!opus) opus = avcodec_find_encoder(AV_CODEC_ID_OPUS);
    if (!opus || avformat_alloc_output_context2(&e.format, nullptr, "ogg", temporary.c_str()) < 0)
        return false;
    AVStream* stream = avformat_new_stream(e.format, nullptr);
    e.codec = avcodec_alloc_context3(opus);
    if (!stream || !e.codec) return false;
    e.codec->sample_rate = 48000;
    av_channel_layout_default(&e.codec->ch_layout, buffer.channels);
    e.codec->sample_fmt = AV_SAMPLE_FMT_FLT;
    if (opus->sample_fmts &&
        std::find(opus->sample_fmts, opus->sample_fmts + 8, AV_SAMPLE_FMT_FLT) == opus->sample_fmts + 8)
        e.codec->sample_fmt = opus->sample_fmts[0];
    e.codec->bit_rate = bitRate;
    e.codec->time_base = {1, 48000};
    // FFmpeg's built-in Opus encoder, the fallback, is marked experimental and will not open
    // without this.
    e.codec->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.codec, opus, nullptr) < 0) return false;
    // Has to follow avcodec_open2, which fills in the extradata that the muxer needs for its
    // header.
    if (avcodec_parameters_from_context(stream->codecpar, e.codec) < 0) return false;
    stream->time_base = {1, 48000};
    if (avio_open(&e.format->pb, temporary.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(e.format, nullptr) < 0) return false;

    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.frame || !e.packet) return false;
    const int frameSize = e.codec->frame_size > 0 ? e.codec->frame_size : 960;
    const bool planar = av_sample_fmt_is_planar(e.codec->sample_fmt);
    const bool s16 = av_get_packed_sample_fmt(e.codec->sample_fmt) == AV_SAMPLE_FMT_S16;
    bool ok = true;
    // With a frameSize of 960 and 2000 frames, start takes 0, 960 and 1920, and the last pass has
    // n = 80.
    for (size_t start = 0; ok && start < buffer.frames; start += static_cast<size_t>(frameSize)) {
        const int n = static_cast<int>(std::min<size_t>(frameSize, buffer.frames - start));
        e.frame->nb_samples = frameSize; // the last frame is padded with silence; the end is trimmed
        e.frame->format = e.codec->sample_fmt;
        av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout);
        if (av_frame_get_buffer(e.frame, 0) < 0 || av_frame_make_writable(e.frame) < 0) return false;
        // The buffer was allocated for a full frame; now the count drops to the samples really
        // filled in.
        e.frame->nb_samples = n;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < buffer.channels; ++c) {
                const double v = std::clamp(buffer.data[(start + i) * buffer.channels + c], -1.0, 1.0);
                const int plane = planar ? c : 0;
                // Planar formats keep one array per channel; packed ones interleave, so stereo
                // sample 3 of channel 1 lands at index 7.
                const int index = planar ? i : i * buffer.channels + c;
                if (s16)
                    reinterpret_cast<int16_t*>(e.frame->data[plane])[index] =
                        static_cast<int16_t>(v * 32767.0);
                else
                    reinterpret_cast<float*>(e.frame->data[plane])[index] = static_cast<float>(v);
            }
        // The time base is 1/48000, so the sample position is the timestamp.
        e.frame->pts = static_cast<int64_t>(start);
        ok = avcodec_send_frame(e.codec, e.frame) >= 0 && e.Drain(stream);
        av_frame_unref(e.frame);
    }
    // A null frame starts the flush, and Drain then collects the packets still held back.
    ok = ok && avcodec_send_frame(e.codec, nullptr) >= 0 && e.Drain(stream);
    ok = ok && av_write_trailer(e.format) >= 0;
    // Closing also nulls pb, so the destructor does not close it again.
    avio_closep(&e.format->pb);
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Synth
