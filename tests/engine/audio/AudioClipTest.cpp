/*
 * Checks how sound files become clips: WAV data is decoded to float samples at 48000 Hz, and
 * compressed music stays as bytes that are decoded while it plays. The tests build WAV bytes in
 * memory, write them below a temporary assets folder and load them back singly or by folder, then
 * compare lengths, levels and names. Damaged input is judged through the captured log as well as
 * by which clips come back. Where a clip must be heard, a local mixer renders it into a buffer
 * whose mean square shows whether there was sound. The assets path is process-wide, so it has to
 * be set before a folder is asked for.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "WavFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStreamDecoder.h"
#include "engine/audio/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {
namespace fs = std::filesystem;
using Engine::AudioClip;

// Gives each test its own empty assets folder, log and runtime. Members are destroyed in reverse
// order, so the runtime goes before the log capture that may still receive its messages. TearDown
// runs earlier than both, when the folder is removed.
class AudioClipTest : public ::testing::Test {
protected:
    fs::path root;
    Engine::ScopedLogCapture log;
    Engine::Runtime runtime; // keeps the loaded clips

    void SetUp() override {
        // mkdtemp overwrites the six X characters in place with a unique ending, so it needs a
        // writable buffer and not a literal.
        std::string pattern = (fs::temp_directory_path() / "plushko-clips-XXXXXX").string();
        root = mkdtemp(pattern.data());
        Engine::Application::SetAssetsPath(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    // Creates the parent folders first, because an output stream does not make them. Writing the
    // same relative path again replaces the old content. Returns the full path, for loaders that
    // do not go through the assets path.
    std::string Write(const std::string& relative, const std::string& bytes) {
        fs::create_directories((root / relative).parent_path());
        AudioTest::WriteFile((root / relative).string(), bytes);
        return (root / relative).string();
    }
};

// One row of the encoding test. The tolerance is the absolute error allowed on a sample in the
// middle of the clip; it is widest for 8 bits, where one step is already about 0.008.
struct Encoding {
    const char* label;
    int channels, rate, bits;
    bool isFloat;
    float tolerance;
};

TEST_F(AudioClipTest, EveryEncodingDecodesToTheMixerFormatWithItsLength) {
    const Encoding encodings[] = {
        {"u8 mono 11025", 1, 11025, 8, false, 0.01f},     {"s16 stereo 44100", 2, 44100, 16, false, 0.001f},
        {"s24 mono 22050", 1, 22050, 24, false, 0.003f},  {"f32 mono 48000", 1, 48000, 32, true, 1e-6f},
        {"s16 stereo 48000", 2, 48000, 16, false, 1e-4f},
    };
    for (const Encoding& e : encodings) {
        SCOPED_TRACE(e.label);
        // Half a second at a steady level; the left channel at +0.5, the right at -0.25.
        std::vector<float> samples;
        // Integer division: 11025 Hz gives 5512 frames, not 5512.5, so the expected values below
        // are worked out from this count and not from half a second.
        const int frames = e.rate / 2;
        for (int i = 0; i < frames; ++i) {
            samples.push_back(0.5f);
            if (e.channels == 2) samples.push_back(-0.25f);
        }
        std::string error;
        // The same file is rewritten for each encoding, so the loader has to read it anew each
        // time. The clip's name is the file name without folder or extension.
        auto clip = AudioClip::LoadWav(
            Write("clip.wav", AudioTest::MakeWav(samples, e.channels, e.rate, e.bits, e.isFloat)), &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Name(), "clip");
        EXPECT_EQ(clip->Channels(), e.channels);
        EXPECT_EQ(clip->SourceFrequency(), e.rate);
        // The length is rounded to the nearest frame: 5512 frames at 11025 Hz are 23997.8 frames
        // at 48000 Hz, so 23998 are expected.
        EXPECT_EQ(clip->Samples(), static_cast<size_t>(std::llround(frames * 48000.0 / e.rate)));
        EXPECT_NEAR(clip->Length(), static_cast<float>(frames) / e.rate, 1e-4f);
        // Away from the edges the level comes through the rate conversion unchanged.
        const size_t mid = clip->Samples() / 2 * clip->Channels();
        // The halving comes before the multiplication by the channel count, so the index lands on
        // a left sample and the next one is the right sample of the same frame.
        EXPECT_NEAR(clip->Data()[mid], 0.5f, e.tolerance);
        if (e.channels == 2) {
            EXPECT_NEAR(clip->Data()[mid + 1], -0.25f, e.tolerance);
        }
    }
}

TEST_F(AudioClipTest, AResampledLoopHasNoSeam) {
    // A sine with a whole number of periods in the clip loops seamlessly at 22050 Hz; converted, the
    // step over the seam must be no larger than any other step.
    const int rate = 22050;
    // One second of 441 Hz at 22050 Hz is 441 periods of exactly 50 samples, so the sample after
    // the last would equal the first.
    std::vector<float> sine(rate);
    for (int i = 0; i < rate; ++i)
        sine[i] = std::sin(2 * 3.14159265358979 * 441 * i / rate) * 0.8f;
    auto clip = AudioClip::Create("loop", sine, 1, rate);
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->Samples(), 48000u);
    const float* d = clip->Data();
    float largest = 0;
    for (size_t i = 1; i < clip->Samples(); ++i)
        largest = std::max(largest, std::abs(d[i] - d[i - 1]));
    // The seam lies where the sine crosses zero and is steepest, about 0.046 per frame, so even a
    // perfect seam reaches the largest step. The 5 percent leaves room for rounding.
    EXPECT_LE(std::abs(d[0] - d[clip->Samples() - 1]), largest * 1.05f);
}

TEST_F(AudioClipTest, BadFilesAreSkippedWithOneErrorEachAndTheRestLoad) {
    const std::string good = AudioTest::MakeWav(AudioTest::Level(0.25f, 4800), 1, 48000, 16);
    Write("Sounds/b_good.wav", good);
    // Half of the 9644 bytes keeps the 44-byte header whole, but the data chunk still announces
    // 9600 bytes and just 4778 follow.
    Write("Sounds/a_truncated.wav", good.substr(0, good.size() / 2));
    Write("Sounds/c_not_a_wav.wav", "this is plain text, not a sound");
    // The samples are ordinary 16-bit PCM; the format tag alone differs from a file that would
    // load, so this checks that the tag is looked at.
    Write("Sounds/d_compressed.wav", AudioTest::MakeWav(AudioTest::Level(0, 100), 1, 48000, 16, false, 0x55));
    Write("Sounds/e_empty.wav", "");
    Write("Sounds/notes.txt", "not a sound file at all, and not looked at");
    // A valid sound one folder deeper. The single clip expected below shows that a folder is
    // loaded without its subfolders.
    Write("Sounds/Sub/nested.wav", good);

    auto clips = Engine::Resources::LoadAllClips("Sounds/");
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->Name(), "b_good");
    // Four errors in total and one for each bad name leave none for the text file, which is passed
    // over silently.
    EXPECT_EQ(log->CountLevel(Engine::LogLevel::Error), 4u);
    for (const char* name : {"a_truncated.wav", "c_not_a_wav.wav", "d_compressed.wav", "e_empty.wav"})
        EXPECT_EQ(log->Count(name), 1u) << name;

    // Kept: asking again reads nothing and logs nothing more.
    auto again = Engine::Resources::LoadAllClips("Sounds/");
    ASSERT_EQ(again.size(), 1u);
    // Compares the pointers, so the second call must hand out the same clip object and not an
    // equal copy.
    EXPECT_EQ(again[0], clips[0]);
    EXPECT_EQ(log->CountLevel(Engine::LogLevel::Error), 4u);
}

// The shipped music is the one compressed clip: kept as its bytes, decoded by the voice that plays it.
TEST_F(AudioClipTest, CompressedMusicStreamsLoopsAndDamagedCopiesAreSkipped) {
    const fs::path shipped = fs::path(PLUSHKO_ASSETS_DIR) / "Sounds" / "music.opus";
    std::string error;
    auto music = AudioClip::LoadCompressed(shipped.string(), &error);
    ASSERT_TRUE(music) << error;
    // A streamed clip has no decoded samples to point at, so Data() is null while channels and
    // length are still known. Code that reads Data() must allow for this.
    EXPECT_TRUE(music->IsStreamed());
    EXPECT_EQ(music->Data(), nullptr);
    EXPECT_EQ(music->Channels(), 2);
    EXPECT_GT(music->Length(), 20.f);

    // Uses a fresh mixer and voice for each call, so no decoder state carries over from one
    // rendering to the next. The result is interleaved stereo, two floats per frame.
    auto render = [&](double startSeconds, int frames) {
        Engine::AudioMixer mixer;
        auto voice = mixer.CreateVoice();
        Engine::AudioMixer::Settings settings;
        settings.loop = true;
        mixer.SetSettings(voice, settings);
        mixer.Play(voice, music, startSeconds);
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        mixer.Render(out.data(), frames);
        return out;
    };
    // Mean square over the floats in [from, to). The bounds count floats, not frames, and the
    // range must not be empty because its size is the divisor.
    auto energy = [](const std::vector<float>& v, size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += v[i] * v[i];
        return sum / static_cast<double>(to - from);
    };
    const auto first = render(1.0, 9600);
    EXPECT_GT(energy(first, 0, first.size()), 1e-4);
    EXPECT_EQ(render(1.0, 9600), first); // every voice decodes the same samples
    // Across the loop's end: sound on both sides of the seam.
    const auto seam = render(music->Length() - 0.1, 9600);
    // Rendering starts 0.1 s before the end, which is 4800 frames or 9600 floats, so the seam
    // falls in the middle of the 19200 floats and each half is checked by itself.
    EXPECT_GT(energy(seam, 0, 9600), 1e-5);
    EXPECT_GT(energy(seam, 9600, seam.size()), 1e-5);

    // The stream is a temporary that lives until the end of this declaration, long enough for the
    // iterators to read the whole file.
    std::string bytes(
        (std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(shipped, std::ios::binary))),
        std::istreambuf_iterator<char>());
    Write("Sounds/a_music.opus", bytes);
    Write("Sounds/b_garbage.opus", "OggS but nothing after it that decodes");
    Write("Sounds/c_cut.opus", bytes.substr(0, 60));
    Write("Sounds/d_empty.ogg", "");
    // A file cut in the middle still begins like a good one. It must be refused with an error, not
    // accepted as a shorter piece of music.
    Write("Sounds/e_half.opus", bytes.substr(0, bytes.size() / 2));
    // The length read from the pages is what decodes, to the frame, so the loop has no seam.
    auto decoder = Engine::AudioStreamDecoder::Open(
        std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(decoder);
    // Frames are counted from zero, so the last one is Samples() - 1 and asking for Samples() must
    // give null.
    EXPECT_NE(decoder->FrameAt(static_cast<int64_t>(music->Samples()) - 1), nullptr);
    EXPECT_EQ(decoder->FrameAt(static_cast<int64_t>(music->Samples())), nullptr);
    auto clips = Engine::Resources::LoadAllClips("Sounds/");
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->Name(), "a_music");
    EXPECT_EQ(log->CountLevel(Engine::LogLevel::Error), 4u);
    for (const char* name : {"b_garbage.opus", "c_cut.opus", "d_empty.ogg", "e_half.opus"})
        EXPECT_EQ(log->Count(name), 1u) << name;
}

TEST_F(AudioClipTest, AMissingFolderGivesNoClipsAndNoError) {
    EXPECT_TRUE(Engine::Resources::LoadAllClips("Sounds/").empty());
    EXPECT_TRUE(Engine::Resources::LoadAllClips("Sounds/MultiLanguage/English/").empty());
    EXPECT_EQ(log->CountLevel(Engine::LogLevel::Error), 0u);
}

TEST_F(AudioClipTest, TheShippedSoundsAllLoad) {
    // Replaces the temporary folder from SetUp, so the real assets are read from here on.
    Engine::Application::SetAssetsPath(PLUSHKO_ASSETS_DIR);
    auto clips = Engine::Resources::LoadAllClips("Sounds/");
    std::vector<std::string> names;
    for (auto& c : clips)
        names.push_back(c->Name());
    for (const char* expected :
         {"music", "button_click", "go_down", "toy_fall", "collect_common", "collect_good", "collect_bad",
          "collect_money", "bonus_for_toy", "button_upgrade", "bonus"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    auto english = Engine::Resources::LoadAllClips("Sounds/MultiLanguage/English/");
    ASSERT_EQ(english.size(), 1u);
    EXPECT_EQ(english[0]->Name(), "end_game");
    // The set drops repeated names, so equal sizes mean that no two clips share one.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a sound twice";
    // Adds the language clip after the names were compared, so that the loop below checks it for
    // sound too.
    clips.push_back(english[0]);
    for (auto& c : clips) {
        if (c->Name() == "music") {
            EXPECT_GE(c->Length(), 20.f);
        }
        // Every clip, however short, is heard from its start to its last frame.
        Engine::AudioMixer mixer;
        auto voice = mixer.CreateVoice();
        mixer.Play(voice, c, 0.0);
        // Renders at most one second, so the long music does not have to be decoded in full.
        const int frames = static_cast<int>(std::min<size_t>(c->Samples(), 48000));
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        mixer.Render(out.data(), frames);
        double energy = 0;
        for (float v : out)
            energy += v * v;
        EXPECT_GT(energy / static_cast<double>(out.size()), 1e-6) << c->Name();
        // Decoded clips have no stream to open; the check of the last frame concerns streamed
        // ones.
        if (!c->IsStreamed()) continue;
        auto decoder = c->OpenStream();
        ASSERT_TRUE(decoder) << c->Name();
        EXPECT_NE(decoder->FrameAt(static_cast<int64_t>(c->Samples()) - 1), nullptr) << c->Name();
        EXPECT_EQ(decoder->FrameAt(static_cast<int64_t>(c->Samples())), nullptr) << c->Name();
    }
    EXPECT_EQ(log->CountLevel(Engine::LogLevel::Error), 0u);
}

} // namespace
