// The ffmpeg side of streamed sounds: a compressed file held in memory, decoded forward frame by
// frame into interleaved floats.
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "engine/media/MediaBackend.h"
#include "engine/media/plugin/Ffmpeg.h"

namespace Engine::Media {
namespace {
constexpr int kIoBufferSize = 16 * 1024;
// Frames kept behind the one asked for, so interpolation and short steps back never restart.
constexpr int64_t kKeepBehind = 256;
constexpr int64_t kWindowFrames = 8192;

// Read cursor over the compressed file. It borrows the bytes, which FfmpegAudioStream keeps alive.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    int64_t position = 0;
};

// Copies at most what is left. A 40000-byte file read in 16384-byte requests yields 16384, 16384
// and 7232 bytes, then AVERROR_EOF, the value libavformat expects at the end.
int ReadPacket(void* opaque, uint8_t* out, int size) {
    auto* r = static_cast<MemoryReader*>(opaque);
    const int64_t left = static_cast<int64_t>(r->bytes->size()) - r->position;
    if (left <= 0) return AVERROR_EOF;
    const int n = static_cast<int>(std::min<int64_t>(left, size));
    std::memcpy(out, r->bytes->data() + r->position, static_cast<size_t>(n));
    r->position += n;
    return n;
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(opaque);
    const auto size = static_cast<int64_t>(r->bytes->size());
    if (whence == AVSEEK_SIZE) return size;
    int64_t target = offset;
    // The mask strips AVSEEK_FORCE, which may be added to whence, leaving SEEK_SET, SEEK_CUR or
    // SEEK_END.
    if ((whence & 3) == SEEK_CUR) target = r->position + offset;
    if ((whence & 3) == SEEK_END) target = size + offset;
    // Landing exactly on size is allowed; the next read then reports the end.
    if (target < 0 || target > size) return -1;
    r->position = target;
    return target;
}

// Everything one decoding run owns. The AVIOContext keeps the address of reader, so a Decoder must
// stay where it was built; holding it by unique_ptr ensures that.
struct Decoder {
    MemoryReader reader;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    ~Decoder() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        // Closing the format leaves a caller-supplied io alone, so it is freed here, after the
        // format that uses it. The buffer is taken from io because libavformat may have replaced
        // the one given at the start.
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

class FfmpegAudioStream final : public AudioStream {
public:
    explicit FfmpegAudioStream(Bytes bytes) : _bytes(std::move(bytes)) {}
    bool Start(std::string* error);
    int Channels() const override { return _channels; }
    int SampleRate() const override { return _sampleRate; }
    int64_t Frames() const override { return _frames; }
    const float* FrameAt(int64_t frame) override;

private:
    bool Restart(std::string* error);
    bool DecodeMore();

    // Declared before _impl so that it is destroyed after it: the reader in there points into
    // these bytes.
    Bytes _bytes;
    std::unique_ptr<Decoder> _impl;
    int _channels = 0;
    int _sampleRate = 0;
    int64_t _frames = 0;
    // A stereo window starting at 1000 with 4096 floats covers frames 1000 to 3047.
    std::vector<float> _window; // decoded frames [_windowStart, _windowStart + size / channels)
    int64_t _windowStart = 0;
    bool _ended = false;
};

bool FfmpegAudioStream::Start(std::string* error) {
    if (!Restart(error)) return false;
    AVStream* stream = _impl->format->streams[_impl->stream];
    // The length comes in the stream's own ticks or, failing that, in microseconds: 2500 ticks of
    // 1/1000 s at 48000 Hz give 120000 frames, as do 2500000 microseconds. With neither known,
    // _frames stays 0.
    if (stream->duration > 0)
        _frames = av_rescale_q(stream->duration, stream->time_base, {1, _sampleRate});
    else if (_impl->format->duration > 0)
        _frames = av_rescale(_impl->format->duration, _sampleRate, AV_TIME_BASE);
    _window.reserve(static_cast<size_t>(kWindowFrames * 2 * _channels));
    return true;
}

// Builds a fresh Decoder at the first byte. Start uses it to open the sound and FrameAt to go
// back, because frame numbers are counted from the start of decoding. A failure leaves _impl null,
// and FrameAt returns null from then on.
bool FfmpegAudioStream::Restart(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        _impl.reset();
        return false;
    };
    Quiet();
    _impl = std::make_unique<Decoder>();
    _impl->reader.bytes = _bytes.get();
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    _impl->io = buffer
                    ? avio_alloc_context(buffer, kIoBufferSize, 0, &_impl->reader, ReadPacket, nullptr, Seek)
                    : nullptr;
    if (!_impl->io) {
        av_free(buffer);
        return fail("out of memory");
    }
    _impl->format = avformat_alloc_context();
    if (!_impl->format) return fail("out of memory");
    _impl->format->pb = _impl->io;
    if (int rc = avformat_open_input(&_impl->format, nullptr, nullptr, nullptr); rc < 0) {
        _impl->format = nullptr; // freed by the failed open
        return fail("not a sound file libavformat reads (" + AvError(rc) + ")");
    }
    if (int rc = avformat_find_stream_info(_impl->format, nullptr); rc < 0)
        return fail("damaged (" + AvError(rc) + ")");
    const AVCodec* decoder = nullptr;
    _impl->stream = av_find_best_stream(_impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (_impl->stream < 0 || !decoder) return fail("holds no audio stream");
    _impl->codec = avcodec_alloc_context3(decoder);
    if (!_impl->codec ||
        avcodec_parameters_to_context(_impl->codec, _impl->format->streams[_impl->stream]->codecpar) < 0)
        return fail("out of memory");
    if (int rc = avcodec_open2(_impl->codec, decoder, nullptr); rc < 0)
        return fail("cannot open its decoder (" + AvError(rc) + ")");
    const int channels = _impl->codec->ch_layout.nb_channels;
    if (channels < 1 || _impl->codec->sample_rate <= 0) return fail("unsupported channel layout or rate");
    // Further channels are dropped, not mixed in: a six-channel sound keeps its first two.
    _channels = std::min(channels, 2);
    _sampleRate = _impl->codec->sample_rate;
    _impl->packet = av_packet_alloc();
    _impl->frame = av_frame_alloc();
    if (!_impl->packet || !_impl->frame) return fail("out of memory");
    _window.clear();
    _windowStart = 0;
    _ended = false;
    return true;
}

// Appends one decoder frame, which can hold many samples per channel, to the window. It asks the
// decoder for output first and feeds it packets only while it wants more; false means nothing was
// appended.
bool FfmpegAudioStream::DecodeMore() {
    if (_ended || !_impl) return false;
    Decoder& m = *_impl;
    for (;;) {
        int rc = avcodec_receive_frame(m.codec, m.frame);
        if (rc == 0) {
            const int n = m.frame->nb_samples;
            const int inChannels = m.frame->ch_layout.nb_channels;
            const auto format = static_cast<AVSampleFormat>(m.frame->format);
            const bool planar = av_sample_fmt_is_planar(format);
            const AVSampleFormat packed = av_get_packed_sample_fmt(format);
            if (packed != AV_SAMPLE_FMT_FLT && packed != AV_SAMPLE_FMT_S16 && packed != AV_SAMPLE_FMT_S32) {
                _ended = true;
                return false;
            }
            const size_t base = _window.size();
            _window.resize(base + static_cast<size_t>(n) * _channels);
            for (int c = 0; c < _channels; ++c) {
                const uint8_t* plane = m.frame->extended_data[planar ? c : 0];
                for (int i = 0; i < n; ++i) {
                    // Interleaved input is stepped by its own channel count, output by _channels:
                    // in six-channel input, sample 3 of channel 1 is read at 19 and written at
                    // base + 7.
                    const int index = planar ? i : i * inChannels + c;
                    float v;
                    // Integers are scaled to the range -1 to 1: a 16-bit -32768 becomes -1 and
                    // 16384 becomes 0.5.
                    if (packed == AV_SAMPLE_FMT_FLT)
                        v = reinterpret_cast<const float*>(plane)[index];
                    else if (packed == AV_SAMPLE_FMT_S16)
                        v = reinterpret_cast<const int16_t*>(plane)[index] / 32768.f;
                    else
                        v = static_cast<float>(reinterpret_cast<const int32_t*>(plane)[index] / 2147483648.0);
                    _window[base + static_cast<size_t>(i) * _channels + c] = v;
                }
            }
            av_frame_unref(m.frame);
            return true;
        }
        // Only EAGAIN goes on to read a packet; the end and real errors both finish the stream
        // until a Restart.
        if (rc == AVERROR_EOF || (rc < 0 && rc != AVERROR(EAGAIN))) {
            _ended = true;
            return false;
        }
        rc = av_read_frame(m.format, m.packet);
        if (rc < 0) {
            avcodec_send_packet(m.codec, nullptr); // drain what the decoder still holds
            continue;
        }
        if (m.packet->stream_index == m.stream) avcodec_send_packet(m.codec, m.packet);
        av_packet_unref(m.packet);
    }
}

// Serves from the window, decoding forward until the frame is in it. A frame before the window
// restarts from the beginning; one far ahead decodes everything in between.
const float* FfmpegAudioStream::FrameAt(int64_t frame) {
    if (frame < 0 || !_impl) return nullptr;
    if (frame < _windowStart && !Restart(nullptr)) return nullptr;
    for (;;) {
        const int64_t windowFrames = static_cast<int64_t>(_window.size()) / _channels;
        if (frame < _windowStart + windowFrames)
            return _window.data() + static_cast<size_t>(frame - _windowStart) * _channels;
        // Drop what lies well behind the frame asked for, keeping the buffer's capacity.
        const int64_t drop = std::clamp<int64_t>(frame - kKeepBehind - _windowStart, 0, windowFrames);
        // For frame 10000 and a window of 1000 frames from 9000, 744 are dropped and the window
        // then starts at 9744. A far jump empties it whole.
        if (drop > 0) {
            _window.erase(_window.begin(), _window.begin() + static_cast<std::ptrdiff_t>(drop * _channels));
            _windowStart += drop;
        }
        if (!DecodeMore()) return nullptr;
    }
}

} // namespace

// The caller takes ownership of the returned stream, which shares the bytes. Missing or empty data
// is refused before libavformat is involved.
AudioStream* OpenAudio(Bytes bytes, std::string* error) {
    if (!bytes || bytes->empty()) {
        if (error) *error = "no data";
        return nullptr;
    }
    auto stream = std::make_unique<FfmpegAudioStream>(std::move(bytes));
    if (!stream->Start(error)) return nullptr;
    return stream.release();
}

} // namespace Engine::Media
