// Cost of painting the drawn-in-code art itself: every picture of the world (the scene declares them
// and paints on first use, so the pixels are read here), and the engine's primitives with their
// cache emptied each time.
#include <benchmark/benchmark.h>

#include "engine/render/ProceduralArt.h"
#include "engine/render/Texture.h"
#include "scene/ContentLoader.h"
#include "scene/GameArt.h"

namespace {
using namespace Plushko;

size_t PaintAll(const GameArt& art) {
    size_t words = 0;
    auto read = [&](const SpriteRef& s) {
        if (s) words += s->GetTexture()->Pixels().size();
    };
    for (const auto& toy : art.toys) {
        read(toy.normal);
        read(toy.golden);
        read(toy.evil);
    }
    for (const SpriteRef& s :
         {art.block, art.sideWall, art.middleDefault, art.clawHead, art.clawProng, art.framePillar,
          art.bulbOff, art.bulbOn, art.topBar, art.marqueeBulb, art.miniClaw, art.showcase, art.glass})
        read(s);
    for (const auto& s : art.sideSprites)
        read(s);
    for (const auto& s : art.middleSprites)
        read(s);
    for (const auto& t : {art.coin, art.smoke, art.spark})
        words += t->Pixels().size();
    return words;
}

void BM_PaintEveryWorldPicture(benchmark::State& state) {
    auto content = *ContentLoader::LoadDefault().config;
    for (auto _ : state) {
        Engine::ProceduralArt::ClearCache();
        benchmark::DoNotOptimize(PaintAll(PaintGameArt(content)));
    }
}
BENCHMARK(BM_PaintEveryWorldPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintPrimitives(benchmark::State& state) {
    using Engine::Color;
    const Engine::ShapeStyle style{Color::FromHex(0x48c774), Color::FromHex(0x1d6b39), 5, 0.5f, 0.5f};
    for (auto _ : state) {
        Engine::ProceduralArt::ClearCache();
        // Panels and discs paint when first read.
        benchmark::DoNotOptimize(Engine::ProceduralArt::RoundedRect(480, 160, 40, style)->Pixels().data());
        benchmark::DoNotOptimize(Engine::ProceduralArt::Circle(256, style)->Pixels().data());
        benchmark::DoNotOptimize(Engine::ProceduralArt::Star(256, 5, 0.45f, style));
        benchmark::DoNotOptimize(Engine::ProceduralArt::Ring(256, 12, Color::White()));
    }
}
BENCHMARK(BM_PaintPrimitives)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
