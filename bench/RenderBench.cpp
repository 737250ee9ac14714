// Frame cost of the off-screen renderer at the game's resolution: 300 sprites and 50 world-space
// labels drawn into a 1080x1920 surface, on the default thread count and on one thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Surface.h"
#include "engine/render/WorldText.h"
#include "scene/PlushArt.h"

namespace {

// Owns the runtime whose scene the benchmarks draw. The constructor fills it, so declaring one
// before the timed loop keeps the cost of building the art and objects out of the measurement.
struct RenderScene {
    Engine::Runtime runtime;

    RenderScene() {
        using namespace Engine;
        Screen::SetSize(1080, 1920);
        auto& scene = runtime.GetScene();
        auto* cam = scene.CreateGameObject("Main Camera");
        cam->SetTag(Camera::MainCameraTag);
        cam->GetTransform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->SetFieldOfView(60);

        const Plushko::PlushKind kinds[] = {Plushko::PlushKind::Bear, Plushko::PlushKind::Bunny,
                                            Plushko::PlushKind::Cat, Plushko::PlushKind::Chick,
                                            Plushko::PlushKind::Blob};
        const Color colours[] = {Color::FromHex(0xc98d5a), Color::FromHex(0xf3c6d8), Color::FromHex(0x9aa7b8),
                                 Color::FromHex(0xffd84a), Color::FromHex(0x7fd6a4)};
        // A fixed scatter over the view (about 6.5 x 11.5 units at depth 10) at a few depths.
        uint32_t seed = 12345;
        // Steps a 32-bit generator that wraps by unsigned overflow and keeps its top 24 bits,
        // which a float holds exactly, so the result is at least 0 and below 1. The fixed seed
        // gives every run the same scene as long as the order of calls stays the same.
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / float(1 << 24);
        };
        for (int i = 0; i < 300; ++i) {
            auto* go = scene.CreateGameObject("toy");
            float z = (i % 4) * 2.f;
            // The camera sits at z -10, so the view widens with 10 + z. At z 6 the spread is 1.6
            // and x runs to 5.2 either side instead of 3.25, which keeps deeper toys spread over
            // the whole view.
            float spread = (10 + z) / 10;
            go->GetTransform()->SetPosition(
                {(next() - 0.5f) * 6.5f * spread, (next() - 0.5f) * 11.5f * spread, z});
            // Every third toy is tilted by -20 to 20 degrees, the rest stay upright. Only tilted
            // toys draw a number here, so changing the condition moves all later objects too.
            go->GetTransform()->SetLocalEulerAngles({0, 0, (i % 3) ? 0.f : next() * 40 - 20});
            auto* sr = go->AddComponent<SpriteRenderer>();
            auto tex = Plushko::PlushArt::Plush(kinds[i % 5], 128, colours[i % 5]);
            sr->SetSprite(Sprite::Create(tex, 128));
            sr->SetSortingOrder(i % 3);
        }
        for (int i = 0; i < 50; ++i) {
            auto* go = scene.CreateGameObject("label");
            go->GetTransform()->SetPosition({(next() - 0.5f) * 5, (next() - 0.5f) * 10, 0});
            auto* text = go->AddComponent<WorldText>();
            std::string label = "$";
            // For i = 25 this gives 925 % 900 = 25 and "$25.5K". 37 shares no factor with 900, so
            // all 50 labels differ.
            label += std::to_string(i * 37 % 900) + "." + std::to_string(i % 10) + "K";
            text->SetText(label);
            text->SetFontSize(4);
            text->SetBold(i % 2 == 0);
            text->SetColor(Color(1, 0.9f, 0.3f, 1));
            text->SetSortingOrder(10);
        }
    }
};

void RenderFrame(benchmark::State& state, int threads) {
    RenderScene scene;
    // The thread count outlives this benchmark, so it is saved here and put back at the end. With
    // threads at 0 the current count stays in use.
    int before = Engine::Rasterizer::ThreadCount();
    if (threads > 0) Engine::Rasterizer::SetThreadCount(threads);
    auto& rs = Engine::RenderSystem::Get();
    rs.RenderNow(); // warms the texture and label caches
    for (auto _ : state) {
        rs.RenderNow();
        benchmark::DoNotOptimize(rs.LastFrame().Pixels().data());
    }
    state.counters["commands"] = static_cast<double>(rs.LastDrawList().Size());
    // Read before the restore below, or it would report the old count.
    state.counters["threads"] = Engine::Rasterizer::ThreadCount();
    Engine::Rasterizer::SetThreadCount(before);
}

void BM_Render1080x1920_300Sprites50Labels(benchmark::State& state) {
    RenderFrame(state, 0);
}
void BM_Render1080x1920_300Sprites50Labels_OneThread(benchmark::State& state) {
    RenderFrame(state, 1);
}

// A headless frame where nothing asks for a picture: the render step must cost nothing.
void BM_HeadlessFrameWithoutOutput(benchmark::State& state) {
    RenderScene scene;
    Engine::RenderSystem::Get();
    for (auto _ : state)
        scene.runtime.Frame(1 / 60.f);
    // Nothing in this benchmark calls RenderNow, so whatever it adds to this count comes from
    // Runtime::Frame.
    state.counters["frames_rendered"] = static_cast<double>(Engine::RenderSystem::Get().FramesRendered());
}

} // namespace

BENCHMARK(BM_Render1080x1920_300Sprites50Labels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render1080x1920_300Sprites50Labels_OneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessFrameWithoutOutput)->Unit(benchmark::kMicrosecond);
