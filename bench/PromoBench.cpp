// Main-thread cost of the promo panel's video: one frame of a sample promotion video decoded,
// converted to RGBA and put into the panel's texture, as the player does for every frame it shows
// (24 a second, while the game draws 60). The memory the decoder holds is reported as a counter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/video/VideoDecoder.h"

namespace {

long ResidentKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_PromoVideoFrame(benchmark::State& state) {
    const char* ids[] = {"bubble_garden", "rocket_socks", "pancake_tower"};
    const std::string path = std::string(PLUSHKO_ASSETS_DIR) + "/promo/" + ids[state.range(0)] + ".mp4";
    const long before = ResidentKb();
    auto decoder = std::make_unique<Engine::VideoDecoder>();
    if (!decoder->Open(path)) {
        state.SkipWithError(("cannot open " + path).c_str());
        return;
    }
    auto texture = Engine::Texture::Create(1, 1);
    std::vector<uint8_t> rgba;
    for (auto _ : state) {
        if (!decoder->Next()) {
            decoder->Rewind();
            decoder->Next();
        }
        decoder->ConvertCurrent(rgba);
        texture->Assign(decoder->Width(), decoder->Height(), rgba.data());
        benchmark::DoNotOptimize(texture->Pixels().data());
    }
    state.counters["decoder_kb"] = static_cast<double>(ResidentKb() - before);
    state.SetLabel(ids[state.range(0)]);
}
BENCHMARK(BM_PromoVideoFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
