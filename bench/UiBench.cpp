// The UI's per-frame cost with a screen-sized load: 50 labels and 100 images laid out and submitted
// every frame, and hit tests against them. Counters show that unchanged labels are never rasterised
// again once drawn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextRasterizer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace Engine;

namespace {

struct UiLoad {
    std::unique_ptr<Runtime> runtime;
    std::vector<Text*> labels;
    std::vector<Image*> images;

    // Ten panels (groups), each with ten images and five labels, two of the images buttons.
    UiLoad() {
        ProcessState::ResetAll();
        Screen::SetSize(1080, 1920);
        runtime = std::make_unique<Runtime>();
        Scene& scene = runtime->GetScene();
        GameObject* canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
        for (int p = 0; p < 10; ++p) {
            GameObject* panel = CreateUiObject(scene, "Panel" + std::to_string(p), canvas->GetTransform());
            auto* prt = RectTransform::Of(panel);
            prt->SetAnchors({0, 1}, {1, 1});
            prt->SetPivot({0.5f, 1});
            prt->SetSizeDelta({-40, 180});
            prt->SetAnchoredPosition({0, -20.f - p * 190});
            panel->AddComponent<CanvasGroup>()->SetAlpha(0.9f);
            for (int i = 0; i < 10; ++i) {
                GameObject* go = CreateUiObject(scene, "Image" + std::to_string(i), panel->GetTransform());
                auto* rt = RectTransform::Of(go);
                rt->SetAnchors({i / 10.f, 0}, {(i + 1) / 10.f, 1});
                rt->SetSizeDelta({-8, -8});
                auto* image = go->AddComponent<Image>();
                image->SetColor({i / 10.f, 0.5f, 1 - i / 10.f, 1});
                if (i % 5 == 0) go->AddComponent<Button>();
                images.push_back(image);
            }
            for (int i = 0; i < 5; ++i) {
                GameObject* go = CreateUiObject(scene, "Label" + std::to_string(i), panel->GetTransform());
                auto* rt = RectTransform::Of(go);
                rt->SetAnchors({i / 5.f, 0}, {(i + 1) / 5.f, 1});
                auto* text = go->AddComponent<Text>();
                text->SetText(std::string(1, '$').append(std::to_string(p * 5 + i)).append(".5K"));
                text->SetFontSize(48);
                text->SetAlignment(TextAnchor::MiddleCenter);
                text->SetRaycastTarget(false);
                labels.push_back(text);
            }
        }
        DrawList warm;
        UiSystem::BuildDrawList(warm);
    }
    ~UiLoad() {
        runtime.reset();
        ProcessState::ResetAll();
    }
    size_t Rasterized() const {
        size_t n = 0;
        for (Text* t : labels)
            n += t->RasterizeCount();
        return n;
    }
};

// Layout plus the draw list of the whole UI, as every rendered frame builds it.
void BM_UiLayoutAndSubmit(benchmark::State& state) {
    UiLoad load;
    size_t rasterizedBefore = load.Rasterized();
    size_t missesBefore = TextRasterizer::CacheMisses();
    DrawList list;
    size_t commands = 0;
    for (auto _ : state) {
        list.Clear();
        UiSystem::BuildDrawList(list);
        commands = list.Size();
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["commands"] = static_cast<double>(commands);
    state.counters["labels_rasterised"] = static_cast<double>(load.Rasterized() - rasterizedBefore);
    state.counters["cache_misses"] = static_cast<double>(TextRasterizer::CacheMisses() - missesBefore);
    state.SetItemsProcessed(state.iterations() * 150);
}
BENCHMARK(BM_UiLayoutAndSubmit)->Unit(benchmark::kMicrosecond);

// The same with one label's text changing every frame (a running money counter).
void BM_UiSubmitWithChangingLabel(benchmark::State& state) {
    UiLoad load;
    size_t rasterizedBefore = load.Rasterized();
    DrawList list;
    int value = 0;
    for (auto _ : state) {
        load.labels[0]->SetText(std::string(1, '$').append(std::to_string(++value)));
        list.Clear();
        UiSystem::BuildDrawList(list);
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["labels_rasterised_per_frame"] =
        benchmark::Counter(static_cast<double>(load.Rasterized() - rasterizedBefore) / state.iterations());
}
BENCHMARK(BM_UiSubmitWithChangingLabel)->Unit(benchmark::kMicrosecond);

// One pointer hit test over the loaded screen (the gesture blocker asks this at every touch start).
void BM_UiRaycast(benchmark::State& state) {
    UiLoad load;
    Vector2 at = Canvas::CanvasToScreen(Vector2{300, 1500});
    for (auto _ : state)
        benchmark::DoNotOptimize(UiSystem::Raycast(at));
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

// A whole engine frame with the UI installed and a finger held and moving.
void BM_UiFrameWithPointer(benchmark::State& state) {
    UiLoad load;
    Input::SetPointer(true, Canvas::CanvasToScreen(Vector2{300, 1500}));
    float x = 300;
    for (auto _ : state) {
        x = x > 800 ? 300 : x + 1;
        Input::MovePointer(Canvas::CanvasToScreen(Vector2{x, 1500}));
        load.runtime->Frame(1.f / 60);
    }
}
BENCHMARK(BM_UiFrameWithPointer)->Unit(benchmark::kMicrosecond);

} // namespace
