// Main-thread cost of the promo panel's video: one frame of a sample promotion video decoded,
// converted to RGBA and put into the panel's texture, as the player does for every frame it shows
// (24 a second, while the game draws 60). The heap the decoder and the texture hold is a counter.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/video/VideoDecoder.h"

namespace {

// Heap bytes in use (small blocks and mapped ones), so the counter is the decoder's and the
// texture's own memory rather than page-granular resident size.
double HeapKb() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024;
}

void BM_PromoVideoFrame(benchmark::State& state) {
    const char* ids[] = {"bubble_garden", "rocket_socks", "pancake_tower"};
    const std::string path = std::string(PLUSHKO_ASSETS_DIR) + "/promo/" + ids[state.range(0)] + ".mp4";
    const double before = HeapKb();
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
    state.counters["heap_kb"] = HeapKb() - before;
    state.SetLabel(ids[state.range(0)]);
}
BENCHMARK(BM_PromoVideoFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
