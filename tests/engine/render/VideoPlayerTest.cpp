/*
 * Encodes short clips with FFmpeg at run time, plays them through a VideoPlayer and checks the
 * texture, the events and the logged errors. The tests write their input into a folder named after
 * the process, hand its path to the player and advance playback by stepping the runtime in fixed
 * time steps, so clip positions follow from frame counts. A clip turns from red to green halfway,
 * so the centre pixel tells how far playback has got.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/video/VideoPlayer.h"

using namespace Engine;
using RenderTest::Near;

namespace {

// Writes a small MPEG-4 video in an .mp4 container: `frames` frames at `fps`, the first half red and
// the second half green.
bool WriteTestVideo(const std::string& path, int frames, int fps, int w = 32, int h = 16) {
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "mp4", path.c_str()) < 0 || !oc) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* st = codec ? avformat_new_stream(oc, nullptr) : nullptr;
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = st && ctx;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    if (ok) {
        ctx->width = w;
        ctx->height = h;
        ctx->time_base = {1, fps};
        ctx->framerate = {fps, 1};
        ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        ctx->gop_size = 4;
        ctx->bit_rate = 400000;
        // MP4 keeps the codec setup in the file header, so the encoder must be told, before it is
        // opened, to put it in extradata rather than in the packets.
        if (oc->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(ctx, codec, nullptr) == 0 &&
             avcodec_parameters_from_context(st->codecpar, ctx) >= 0;
        // A request only: avformat_write_header may pick another time base for the stream, which
        // is why drain rescales the timestamps.
        st->time_base = ctx->time_base;
        ok = ok && avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(oc, nullptr) >= 0;
    }
    // Empties the encoder until it wants more input or has ended. av_interleaved_write_frame takes
    // over the packet's data and leaves it blank, so one pkt serves the whole clip.
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            av_packet_rescale_ts(pkt, ctx->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(oc, pkt);
        }
    };
    for (int i = 0; ok && i < frames; ++i) {
        // av_frame_unref at the end of the round clears these fields, and av_frame_get_buffer
        // needs them to size the planes.
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = w;
        frame->height = h;
        ok = av_frame_get_buffer(frame, 0) == 0 && av_frame_make_writable(frame) == 0;
        bool red = i < frames / 2;
        // Limited-range BT.601 values: 81, 90, 240 decode to red and 145, 54, 34 to green.
        uint8_t yuv[3] = {static_cast<uint8_t>(red ? 81 : 145), static_cast<uint8_t>(red ? 90 : 54),
                          static_cast<uint8_t>(red ? 240 : 34)};
        // Plane 0 is luma at full size, planes 1 and 2 are chroma at half: 32x16 and 16x8 by
        // default. Rows are filled one by one because linesize can exceed the width.
        for (int p = 0; ok && p < 3; ++p)
            for (int y = 0; y < (p ? h / 2 : h); ++y)
                std::fill_n(frame->data[p] + y * frame->linesize[p], p ? w / 2 : w, yuv[p]);
        // Counted in units of 1/fps: at 10 fps, frame 5 is due at 0.5 s.
        frame->pts = i;
        ok = ok && avcodec_send_frame(ctx, frame) == 0;
        drain();
        av_frame_unref(frame);
    }
    if (ok) {
        // A null frame starts the flush; packets the encoder still holds must be written before
        // the trailer, which completes the MP4 index.
        avcodec_send_frame(ctx, nullptr);
        drain();
        av_write_trailer(oc);
    }
    if (oc->pb) avio_closep(&oc->pb);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    avformat_free_context(oc);
    return ok;
}

struct Video : RenderTest::SceneFixture {
    std::filesystem::path dir;
    VideoPlayer* player = nullptr;
    void SetUp() override {
        SceneFixture::SetUp();
        dir = std::filesystem::temp_directory_path() / ("plushko_video_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        player = Scene().CreateGameObject("promo")->AddComponent<VideoPlayer>();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        SceneFixture::TearDown();
    }
    Color Shown() {
        Render().RenderNow(); // frames reach the texture when one is drawn
        return player->GetTexture()->GetPixel(player->GetTexture()->Width() / 2,
                                              player->GetTexture()->Height() / 2);
    }
    // Rounds so that a quotient just under a whole number does not lose a frame: 0.75 s at 1/60 s
    // gives 45 frames.
    void Run(float seconds, float dt = 1 / 60.f) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i)
            runtime->Frame(dt);
    }
};

TEST_F(Video, PlaysFramesIntoTheTextureAndFinishesOnce) {
    auto path = (dir / "app.mp4").string();
    ASSERT_TRUE(WriteTestVideo(path, 10, 10)); // one second: red then green
    int finished = 0, prepared = 0;
    player->LoopPointReached().Subscribe([&](VideoPlayer*) { ++finished; });
    player->Prepared().Subscribe([&](VideoPlayer*) { ++prepared; });
    player->SetUrl(path);
    // Taken before Prepare, so the size checks below show this same object taking the clip's size.
    auto texture = player->GetTexture();
    EXPECT_TRUE(player->Prepare());
    EXPECT_TRUE(player->IsPrepared());
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(texture->Width(), 32);
    EXPECT_EQ(texture->Height(), 16);
    EXPECT_TRUE(Near(Shown(), Color(1, 0, 0), 0.1f));

    player->Play();
    // 0.75 s falls in frame 7 of 10, inside the green half that starts at 0.5 s; the next 0.5 s
    // runs past the end at 1 s.
    Run(0.75f);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(Near(Shown(), Color(0, 1, 0), 0.1f));
    EXPECT_EQ(player->GetTexture(), texture); // one texture for the player's life
    Run(0.5f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(finished, 1);
    Run(1);
    EXPECT_EQ(finished, 1);
    // Played again, it starts over.
    player->Play();
    Run(0.1f);
    EXPECT_TRUE(Near(Shown(), Color(1, 0, 0), 0.1f));
}

TEST_F(Video, LoopingRaisesTheLoopPointEveryRound) {
    auto path = (dir / "loop.mp4").string();
    ASSERT_TRUE(WriteTestVideo(path, 6, 12)); // half a second
    int loops = 0;
    player->LoopPointReached().Subscribe([&](VideoPlayer*) { ++loops; });
    player->SetUrl(path);
    player->SetLooping(true);
    player->Play();
    // Rounds end at 0.5, 1.0 and 1.5 s; 1.6 s lies clear of both the third end and the fourth.
    Run(1.6f);
    EXPECT_EQ(loops, 3);
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(Near(Shown(), Color(1, 0, 0), 0.1f));
}

TEST_F(Video, FilesThatCannotBePlayedAreLoggedErrors) {
    std::ofstream(dir / "garbage.mp4") << "this is not a video at all";
    struct Case {
        std::string url;
    };
    for (const Case& c : {Case{(dir / "missing.mp4").string()}, Case{(dir / "garbage.mp4").string()},
                          Case{"http://127.0.0.1:9/remote.mp4"}, Case{""}}) {
        ScopedLogCapture log;
        int errors = 0;
        auto token = player->ErrorReceived().Subscribe([&](VideoPlayer*, const std::string&) { ++errors; });
        player->SetUrl(c.url);
        EXPECT_FALSE(player->Prepare()) << c.url;
        // Play after the failed Prepare, and the six frames that follow, must add no second error.
        player->Play();
        Run(0.1f);
        EXPECT_FALSE(player->IsPrepared());
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(errors, 1) << c.url; // not retried every frame
        EXPECT_EQ(log->CountLevel(LogLevel::Error), 1u) << c.url;
        EXPECT_TRUE(log->Contains(VideoPlayer::LogPrefix));
        // The handler captures the local errors by reference, so it must go before the round ends.
        player->ErrorReceived().Unsubscribe(token);
        player->SetUrl("reset");
    }
    // The texture is still there to draw (black) for widgets that hold it.
    EXPECT_EQ(player->GetTexture()->Width(), 1);
}

} // namespace
