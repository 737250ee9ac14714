// The audio mixer's cost for 32 voices at 48 kHz stereo, and what starting a sound by name
// allocates. The program's global allocation functions are already replaced (by the core
// benchmark) with a private counter, so this file counts through one of two hooks: the counter the
// core benchmark exports when it does, else the sanitizer allocator's malloc hook (sanitized builds).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "audio/AudioController.h"
#include "audio/AudioStream.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/StorageModule.h"

extern "C" {
uint64_t PlushkoBenchAllocationCount() __attribute__((weak));
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*)) __attribute__((weak));
}

namespace {
std::atomic<uint64_t> gSanitizerMallocs{0};
void CountMalloc(const volatile void*, size_t) {
    gSanitizerMallocs.fetch_add(1, std::memory_order_relaxed);
}
void IgnoreFree(const volatile void*) {}

// Allocations so far, or -1 when this build offers no way to count them.
int64_t Allocations() {
    if (PlushkoBenchAllocationCount) return static_cast<int64_t>(PlushkoBenchAllocationCount());
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks &&
                               __sanitizer_install_malloc_and_free_hooks(&CountMalloc, &IgnoreFree) != 0;
    return hooked ? static_cast<int64_t>(gSanitizerMallocs.load()) : -1;
}

constexpr int kBlock = 1024;

std::shared_ptr<Engine::AudioClip> Tone(float seconds, float frequency, int channels) {
    const size_t frames = static_cast<size_t>(seconds * Engine::kMixerSampleRate);
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] =
                0.1f * std::sin(6.2831853f * frequency * i / Engine::kMixerSampleRate);
    return Engine::AudioClip::Create("tone", std::move(samples), channels, Engine::kMixerSampleRate);
}

// 32 looping voices (mono and stereo, a third of them pitched) rendered a device buffer at a time.
// `audio_share_%` is the part of one core that keeps up with real time.
void BM_Mix32Voices(benchmark::State& state) {
    Engine::AudioMixer mixer;
    auto mono = Tone(2.f, 440, 1);
    auto stereo = Tone(3.f, 330, 2);
    for (int i = 0; i < 32; ++i) {
        const auto voice = mixer.CreateVoice();
        Engine::AudioMixer::Settings settings;
        settings.loop = true;
        settings.volume = 0.5f;
        settings.pitch = i % 3 == 0 ? 1.25f : 1.f;
        mixer.SetSettings(voice, settings);
        mixer.Play(voice, i % 2 ? stereo : mono, 0.01 * i);
    }
    std::vector<float> out(kBlock * Engine::kMixerChannels);
    for (auto _ : state) {
        mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / Engine::kMixerSampleRate;
    // Shown as elapsed / (audio seconds / 100): the percent of one core that real time needs.
    state.counters["core_%"] =
        benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMicrosecond);

// A world with storage and the shipped sounds, as the game has it after start-up.
struct AudioWorld {
    std::filesystem::path data;
    std::unique_ptr<Engine::Runtime> runtime;
    AudioWorld() {
        Engine::ProcessState::ResetAll();
        Engine::Debug::ClearSinks();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "plushko-audio-bench-XXXXXX").string();
        data = mkdtemp(pattern.data());
        Engine::Application::SetHeadless(true);
        Engine::Application::SetPersistentDataPath(data.string());
        Engine::Application::SetAssetsPath(PLUSHKO_ASSETS_DIR);
        runtime = std::make_unique<Engine::Runtime>();
        VelvetineCore::StorageModule::Initialize();
        Velvetine::Audio::AudioController::Initialize();
    }
    ~AudioWorld() {
        runtime.reset();
        Engine::ProcessState::ResetAll();
        std::filesystem::remove_all(data);
    }
};

// Starting "collect_common" on a warm pool, then stopping it. Counters: allocations per start and
// per stop (0: the handler and the handle come from a block pool), and the pool size, which stays at
// one voice.
void BM_PlaySoundByName(benchmark::State& state) {
    using namespace Velvetine::Audio;
    AudioWorld world;
    if (!AudioControllerBase::GetSound("collect_common")) {
        state.SkipWithError("no sounds: build the plushko_assets target first");
        return;
    }
    for (int i = 0; i < 3; ++i) {
        AudioController::PlaySound("collect_common")->Stop();
        world.runtime->Frame(1.f / 60);
    }
    int64_t startAllocations = 0, stopAllocations = 0;
    for (auto _ : state) {
        const int64_t before = Allocations();
        auto handle = AudioController::PlaySound("collect_common");
        const int64_t started = Allocations();
        handle->Stop();
        const int64_t stopped = Allocations();
        startAllocations += started - before;
        stopAllocations += stopped - started;
        benchmark::DoNotOptimize(handle.get());
    }
    if (Allocations() < 0) {
        state.SetLabel("allocation counting unavailable in this build");
    } else {
        state.counters["allocs_per_start"] =
            benchmark::Counter(static_cast<double>(startAllocations), benchmark::Counter::kAvgIterations);
        state.counters["allocs_per_stop"] =
            benchmark::Counter(static_cast<double>(stopAllocations), benchmark::Counter::kAvgIterations);
    }
    state.counters["fx_pool_voices"] =
        static_cast<double>(AudioController::GetGroup(StreamGroup::FX)->elements.size());
}
BENCHMARK(BM_PlaySoundByName)->Unit(benchmark::kMicrosecond);

// A frame of the game's sound load: music and eight effects playing, watched and mixed on the
// virtual device. Effects that end are started again, so the load stays the same.
void BM_AudioFrame(benchmark::State& state) {
    using namespace Velvetine::Audio;
    AudioWorld world;
    if (!AudioControllerBase::PlayMusic("music", 0.6f)->IsPlaying()) {
        state.SkipWithError("no sounds: build the plushko_assets target first");
        return;
    }
    const char* effects[] = {"collect_common", "collect_good", "collect_money", "go_down",
                             "bonus",          "toy_fall",     "button_click",  "button_upgrade"};
    std::vector<std::shared_ptr<PlayingSound>> playing;
    for (const char* name : effects)
        playing.push_back(AudioController::PlaySound(name));
    const int64_t before = Allocations();
    for (auto _ : state) {
        world.runtime->Frame(1.f / 60);
        for (size_t i = 0; i < playing.size(); ++i)
            if (!playing[i]->IsPlaying()) playing[i] = AudioController::PlaySound(effects[i]);
    }
    if (before >= 0)
        state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(Allocations() - before),
                                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMicrosecond);

} // namespace
