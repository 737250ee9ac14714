/*
 * Fills a scene with one sample of each drawing feature: sprites at several depths, a line,
 * particles, world text, and UI widgets on two canvases. Four local helpers do the repeated work:
 * one makes a rounded sprite, one places a sprite in the world, one lays out a UI rect, and the
 * label helper builds on the rect helper. BuildShowcase calls them from top to bottom, world
 * first, then the main canvas, then the overlay. Parents are made before their children, because
 * each helper call needs the parent's transform. Nothing is kept here after the build; the objects
 * are reached through the scene alone.
 */
#include "app/Showcase.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Plushko::App {
namespace {
using namespace Engine;

// The radius decides the outline of the shape: 200 by 200 with radius 40 is a rounded card, with
// radius 100 (half the side) a disc, and 220 by 110 with radius 55 a pill with fully round ends.
std::shared_ptr<Sprite> Shape(int w, int h, float radius, Color fill, Color outline = Color::Clear()) {
    ShapeStyle style;
    style.fill = fill;
    style.outline = outline;
    // The default outline is clear, so its alpha of 0 gives width 0 and no border; a colour with
    // some alpha gets a border 6 wide.
    style.outlineWidth = outline.a > 0 ? 6.f : 0.f;
    style.shading = 0.25f;
    style.gloss = 0.3f;
    return Sprite::Create(ProceduralArt::RoundedRect(w, h, radius, style), 100);
}

SpriteRenderer* WorldSprite(Scene& scene, const char* name, std::shared_ptr<Sprite> sprite, Vector3 pos,
                            Vector2 size, int order) {
    auto* go = scene.CreateGameObject(name);
    go->GetTransform()->SetPosition(pos);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(sprite));
    // The size is given in world units here, so sprites made from images of different pixel sizes
    // (200 and 256) can be shown equally large.
    r->SetSize(size);
    r->SetSortingOrder(order);
    return r;
}

// Both anchors are the same point, so the rect does not stretch with its parent: `size` is its
// full size and `pos` its offset from that point. The default anchor is the parent's centre; lists
// and bars hung from an edge pass their own.
RectTransform* UiRect(Scene& scene, const char* name, Transform* parent, Vector2 pos, Vector2 size,
                      Vector2 anchor = {0.5f, 0.5f}) {
    auto* go = CreateUiObject(scene, name, parent);
    auto* rt = RectTransform::Of(go);
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// Returns the text component so that a caller can go on styling it, as the title does with its
// outline.
Text* Label(Scene& scene, const char* name, Transform* parent, Vector2 pos, Vector2 size, const char* text,
            float fontSize, Color color = Color::White()) {
    auto* t = UiRect(scene, name, parent, pos, size)->GetGameObject()->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetColor(color);
    t->SetBold(true);
    t->SetAlignment(TextAnchor::MiddleCenter);
    return t;
}
} // namespace

// Has no failing path: the result is true whenever the function returns.
bool BuildShowcase(Scene& scene) {
    auto* camGo = scene.CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    // Ten units in front of the z = 0 plane, where most of the world samples stand; the depths
    // below are to be read from here.
    camGo->GetTransform()->SetPosition({0, 0, -10});
    auto* camera = camGo->AddComponent<Camera>();
    camera->SetFieldOfView(60);
    camera->SetBackgroundColor(Color::FromHex(0x2a1f4a));

    // World: the same sprite at three depths (further is smaller), and sorting order beating depth.
    auto card = Shape(200, 200, 40, Color::FromHex(0xff7eb6), Color::FromHex(0x7a2350));
    // All three are 2 by 2 units, so only distance changes their size on screen. They stand 10, 16
    // and 24 units from the camera, so Middle appears at 10/16, about 63%, and Far at 10/24, about
    // 42%, of Near's size.
    WorldSprite(scene, "Near", card, {-3.2f, 5.4f, 0}, {2, 2}, 0);
    WorldSprite(scene, "Middle", card, {-0.6f, 5.4f, 6}, {2, 2}, 0);
    WorldSprite(scene, "Far", card, {2.8f, 5.4f, 14}, {2, 2}, 0);
    auto blue = Shape(200, 200, 100, Color::FromHex(0x5ec8ff), Color::FromHex(0x1d5f8a));
    auto gold = Sprite::Create(ProceduralArt::Coin(256), 100);
    // The two discs overlap on purpose. The blue one is nearer (z 0 against 4) but has order 0
    // against 5, so the gold coin must cover it; with equal orders the pair would no longer show
    // that order wins.
    WorldSprite(scene, "BehindByOrder", blue, {-1.2f, 2.4f, 0}, {2.2f, 2.2f}, 0);
    WorldSprite(scene, "InFrontByOrder", gold, {-0.2f, 2.0f, 4}, {2.2f, 2.2f}, 5);
    auto bear = Sprite::Create(ProceduralArt::Plush(PlushKind::Bear, 256, Color::FromHex(0xc08552)), 100);
    WorldSprite(scene, "Bear", bear, {2.6f, 2.2f, 0}, {2, 2}, 1);

    // A two-point line, like the claw's cable.
    auto* lineGo = scene.CreateGameObject("Line");
    auto* line = lineGo->AddComponent<LineRenderer>();
    // The points below are world coordinates, so the line's own object needs no position.
    line->SetUseWorldSpace(true);
    line->SetPosition(0, {-4, 0.4f, 0});
    line->SetPosition(1, {4, -0.4f, 0});
    line->SetWidth(0.12f);
    line->SetColor(Color::FromHex(0xffe066));

    // Particles: a burst that keeps flowing.
    auto* fxGo = scene.CreateGameObject("Particles");
    fxGo->GetTransform()->SetPosition({-2.5f, -2.2f, 0});
    fxGo->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    auto* fx = fxGo->AddComponent<ParticleSystem>();
    fx->settings.lifetimeMin = 0.8f;
    fx->settings.lifetimeMax = 1.4f;
    fx->settings.speedMin = 2;
    fx->settings.speedMax = 4;
    fx->settings.sizeMin = 0.15f;
    fx->settings.sizeMax = 0.35f;
    fx->settings.gravity = 0.3f;
    // With lifetimes from 0.8 to 1.4 seconds, 80 a second settles at between 64 and 112 live
    // particles.
    fx->settings.rateOverTime = 80;
    fx->settings.startColor = Color::FromHex(0xff4f9a);
    fx->settings.startColorAlt = Color::FromHex(0x6cf0ff);
    fx->settings.randomColor = true;
    // White with alpha 0, so a particle fades out by the end of its life instead of vanishing at
    // once.
    fx->settings.colorOverLifeEnd = Color::White().WithAlpha(0);
    fx->Play();

    auto* worldTextGo = scene.CreateGameObject("WorldText");
    worldTextGo->GetTransform()->SetPosition({1.7f, -1.0f, 0}); // clear of the right edge
    auto* worldText = worldTextGo->AddComponent<WorldText>();
    worldText->SetText("$1.5K");
    worldText->SetFontSize(6);
    worldText->SetBold(true);
    worldText->SetColor(Color::FromHex(0x7dff7a));

    // UI above the world.
    auto* canvasGo = scene.CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<GraphicRaycaster>();
    Transform* ui = canvasGo->GetTransform();
    Label(scene, "Title", ui, {0, 860}, {1000, 120}, "ENGINE SHOWCASE", 80)
        ->SetOutline(true, Color::FromHex(0x3b1450), 4);

    auto* ring =
        UiRect(scene, "RadialFill", ui, {-330, -330}, {260, 260})->GetGameObject()->AddComponent<Image>();
    ring->SetSprite(Sprite::Create(ProceduralArt::Circle(256, {Color::FromHex(0xffc83d)}), 100));
    ring->SetType(ImageType::Filled);
    ring->SetFillMethod(FillMethod::Radial360);
    // 0.7 of a full turn is 252 degrees. The label below is fixed text, so change both together.
    ring->SetFillAmount(0.7f);
    ring->SetFillClockwise(true);
    Label(scene, "RadialLabel", ring->GetTransform(), {0, 0}, {260, 80}, "70%", 56, Color::FromHex(0x3b1450));

    auto* buttonImage =
        UiRect(scene, "Button", ui, {0, -330}, {300, 130})->GetGameObject()->AddComponent<Image>();
    buttonImage->SetSprite(Shape(300, 130, 50, Color::FromHex(0x58d26b), Color::FromHex(0x237a35)));
    buttonImage->GetGameObject()->AddComponent<Button>();
    Label(scene, "ButtonLabel", buttonImage->GetTransform(), {0, 0}, {300, 130}, "BUTTON", 52);

    auto* toggleBack =
        UiRect(scene, "Toggle", ui, {330, -330}, {220, 110})->GetGameObject()->AddComponent<Image>();
    toggleBack->SetSprite(Shape(220, 110, 55, Color::FromHex(0x5ec8ff), Color::FromHex(0x1d5f8a)));
    // Sits on the right to match the on state set below: centred at x = 50 and 90 wide, it ends at
    // 95, which leaves 15 to the pill's right edge at 110.
    auto* knob = UiRect(scene, "Knob", toggleBack->GetTransform(), {50, 0}, {90, 90})
                     ->GetGameObject()
                     ->AddComponent<Image>();
    knob->SetSprite(Sprite::Create(ProceduralArt::Circle(128, {Color::White()}), 100));
    auto* toggle = toggleBack->GetGameObject()->AddComponent<Toggle>();
    toggle->SetGraphic(knob);
    toggle->SetIsOn(true);

    // A vertical scroll view with a masked list.
    auto* viewport = UiRect(scene, "ScrollView", ui, {0, -640}, {900, 360});
    auto* viewportImage = viewport->GetGameObject()->AddComponent<Image>();
    viewportImage->SetColor(Color::FromHex(0x000000, 0.35f));
    viewport->GetGameObject()->AddComponent<RectMask>();
    auto* content = UiRect(scene, "Content", viewport->GetTransform(), {0, 0}, {900, 900}, {0.5f, 1});
    // Pivot and anchor are both the middle of the top edge, so the list starts flush with the top
    // of the viewport and its rows are placed by negative y.
    content->SetPivot({0.5f, 1});
    for (int i = 0; i < 7; ++i) {
        // Rows are 110 high and 125 apart, which leaves gaps of 15. With the pivot at a row's
        // centre, the first spans -15 to -125 and the seventh, centred at -820, ends at -875,
        // inside the content's 900. More rows need taller content.
        auto* row =
            UiRect(scene, "Row", content->GetTransform(), {0, -70.f - i * 125.f}, {860, 110}, {0.5f, 1})
                ->GetGameObject()
                ->AddComponent<Image>();
        row->SetSprite(Shape(860, 110, 30, i % 2 ? Color::FromHex(0xfff1e0) : Color::FromHex(0xffd6e8)));
        std::string text = "Scroll row " + std::to_string(i + 1);
        Label(scene, "RowLabel", row->GetTransform(), {0, 0}, {860, 110}, text.c_str(), 44,
              Color::FromHex(0x3b1450));
    }
    // The content is 900 high and the viewport 360, so there are 540 units to scroll. At the start
    // the third row, from -265 to -375, is cut by the mask at -360, which makes the clipping
    // visible.
    auto* scroll = viewport->GetGameObject()->AddComponent<ScrollRect>();
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    scroll->SetVertical(true);
    scroll->SetHorizontal(false);

    // A dimmed overlay on a canvas of its own, with a panel that a higher canvas lifts above it.
    auto* overlayGo = scene.CreateGameObject("Overlay");
    auto* overlayCanvas = overlayGo->AddComponent<Canvas>();
    // Puts this canvas above the first one, which sets no order of its own.
    overlayCanvas->SetSortingOrder(10);
    overlayGo->AddComponent<GraphicRaycaster>();
    auto* group = overlayGo->AddComponent<CanvasGroup>();
    // The group itself stays opaque; the darkening comes from the alpha of the dim image, 0.55,
    // which leaves 45% of what lies beneath.
    group->SetAlpha(1);
    auto* dim = UiRect(scene, "Dim", overlayGo->GetTransform(), {0, 0}, {1080, 600}, {0.5f, 0})
                    ->GetGameObject()
                    ->AddComponent<Image>();
    // With the pivot on the bottom edge, like the anchor, all 600 units rise from the bottom of
    // the canvas; a centred pivot would put half of them below it.
    RectTransform::Of(dim->GetGameObject())->SetPivot({0.5f, 0});
    dim->SetColor(Color(0, 0, 0, 0.55f));
    // Under the scroll view, inside the dim, so it covers no row.
    Label(scene, "DimLabel", overlayGo->GetTransform(), {0, -892}, {1000, 110}, "dimmed overlay", 56);
    return true;
}

} // namespace Plushko::App
