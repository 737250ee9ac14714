/*
 * Builds the ad screen and the banner strip out of UI objects and fills them with made-up ads.
 * Build creates both trees once under one canvas and leaves them inactive; showing and hiding just
 * repaints them and switches them on or off. The network owns the timing: it calls ShowAd, then
 * UpdateAd with the seconds left on its updates, and HideAd from its CloseAd. The close button
 * goes the other way and asks the network to close, so a press and a direct CloseAd call take the
 * same path.
 */
#include "sdk/ads/AdOverlayView.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdNetwork.h"

namespace Sdk {
namespace {
using Engine::Color;
using Engine::Vector2;

constexpr AdOverlayView::Creative Creatives[] = {
    {"Marble Orchard", "Grow a garden of glass. Relax in 3 minutes a day.", 0x3FA37C, "M"},
    {"Tidy Tiles", "Match, slide and sort 2000 calm puzzles.", 0x4A78D6, "T"},
    {"Rocket Otter", "Tap to fly. Dodge the comets. Beat your friends.", 0xE2703A, "R"},
    {"Noodle Stand", "Run the busiest noodle stand in town.", 0xD94F6B, "N"},
    {"Pocket Lighthouse", "Keep the light on through a thousand storms.", 0x7A5CC9, "P"},
};

std::shared_ptr<Engine::Sprite> Rounded(int w, int h, float radius, Color fill, float shading = 0) {
    Engine::ShapeStyle style;
    style.fill = fill;
    style.shading = shading;
    return Engine::Sprite::Create(Engine::ProceduralArt::RoundedRect(w, h, radius, style));
}

// Both anchors sit on one point, so the size is fixed and position is the offset of the pivot from
// that point. The countdown, with anchor and pivot {1, 1} and position {-48, -36}, has its top
// right corner 48 left of and 36 below the card's.
Engine::GameObject* Node(Engine::Scene& scene, const char* name, Engine::Transform* parent, Vector2 anchor,
                         Vector2 pivot, Vector2 position, Vector2 size) {
    auto* go = Engine::CreateUiObject(scene, name, parent);
    auto* rect = Engine::RectTransform::Of(go);
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return go;
}

// Raycasts are off by default so that decoration takes no touches; the backdrop, the close button
// and the banner strip turn them on.
Engine::Image* Picture(Engine::GameObject* go, std::shared_ptr<Engine::Sprite> sprite, Color color,
                       bool raycast = false) {
    auto* image = go->AddComponent<Engine::Image>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

Engine::Text* Label(Engine::GameObject* go, const std::string& text, float size, Color color, bool bold,
                    Engine::TextAnchor align) {
    auto* label = go->AddComponent<Engine::Text>();
    label->SetRaycastTarget(false);
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBold(bold);
    label->SetAlignment(align);
    label->SetBestFit(true, size * 0.5f);
    return label;
}

const Color Ink = Color::FromHex(0x1E1B2E);
const Color Muted = Color::FromHex(0x6B6880);
} // namespace

// Wraps the index into the array, since the network's counter keeps rising. With 5 entries, 7
// gives 2; for -1 the remainder is -1, and adding count makes it 4, so a negative index stays
// inside the array too.
const AdOverlayView::Creative& AdOverlayView::CreativeAt(int index) {
    constexpr int count = static_cast<int>(std::size(Creatives));
    return Creatives[((index % count) + count) % count];
}

AdOverlayView* AdOverlayView::Build(AdNetwork& network) {
    Engine::Scene& scene = network.GetGameObject()->GetScene();
    auto* root = Engine::CreateUiObject(scene, "AdCanvas", network.GetTransform());
    auto* canvas = root->AddComponent<Engine::Canvas>();
    // Above every screen, the game's own pop-ups included.
    canvas->SetSortingLayerName(SortingLayer);
    canvas->SetSortingOrder(1000);
    // Needed for the canvas to receive pointer input; without it neither the close button nor the
    // strip would take touches.
    root->AddComponent<Engine::GraphicRaycaster>();
    auto* view = root->AddComponent<AdOverlayView>();
    view->_network = &network;
    // The banner first, so that a full-screen ad covers it as well.
    view->BuildBanner(root->GetTransform());
    view->BuildAd(root->GetTransform());
    return view;
}

void AdOverlayView::BuildAd(Engine::Transform* canvas) {
    Engine::Scene& scene = GetGameObject()->GetScene();
    _ad = Engine::CreateUiObject(scene, "Ad", canvas);
    Engine::RectTransform::Of(_ad)->Stretch();
    // Opaque, as an ad's own screen is: it takes every touch, and the game under it is not drawn.
    // Larger than the canvas, so it covers the bars a window of another shape leaves beside it.
    auto* backdrop = Engine::CreateUiObject(scene, "Backdrop", _ad->GetTransform());
    Engine::RectTransform::Of(backdrop)->Stretch({-2000, -2000}, {-2000, -2000});
    Picture(backdrop, nullptr, Color::FromHex(0x141126), true);

    auto* card = Node(scene, "Card", _ad->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1320});
    Picture(card, Rounded(900, 1320, 56, Color::FromHex(0xFBF8F2), 0.05f), Color::White());
    Engine::Transform* c = card->GetTransform();

    _kind = Label(Node(scene, "Kind", c, {0, 1}, {0, 1}, {48, -36}, {520, 56}), "Ad", 34, Muted, true,
                  Engine::TextAnchor::MiddleLeft);
    _countdown = Label(Node(scene, "Countdown", c, {1, 1}, {1, 1}, {-48, -36}, {420, 56}), "", 34, Muted,
                       true, Engine::TextAnchor::MiddleRight);

    // The offsets from the card's top leave room for each other: the icon runs from 170 to 530,
    // the title from 580 to 690, the tagline from 700 to 850 and the rating from 870 to 940.
    // Making one taller means moving those below it.
    auto* iconNode = Node(scene, "Icon", c, {0.5f, 1}, {0.5f, 1}, {0, -170}, {360, 360});
    _icon = Picture(iconNode, Rounded(360, 360, 80, Color::White(), 0.25f), Color::White());
    _glyph =
        Label(Node(scene, "Glyph", iconNode->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}),
              "", 210, Color::White(), true, Engine::TextAnchor::MiddleCenter);
    _title = Label(Node(scene, "Title", c, {0.5f, 1}, {0.5f, 1}, {0, -580}, {800, 110}), "", 78, Ink, true,
                   Engine::TextAnchor::MiddleCenter);
    _tagline = Label(Node(scene, "Tagline", c, {0.5f, 1}, {0.5f, 1}, {0, -700}, {760, 150}), "", 44, Muted,
                     false, Engine::TextAnchor::UpperCenter);
    Label(Node(scene, "Rating", c, {0.5f, 1}, {0.5f, 1}, {0, -870}, {700, 70}),
          "\u2605\u2605\u2605\u2605\u2606  4.6", 46, Color::FromHex(0xE8A317), true,
          Engine::TextAnchor::MiddleCenter);

    auto* cta = Node(scene, "Get", c, {0.5f, 0}, {0.5f, 0}, {0, 150}, {620, 140});
    Picture(cta, Rounded(620, 140, 70, Color::FromHex(0x2FB36B), 0.2f), Color::White());
    Label(Node(scene, "Label", cta->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {560, 110}),
          "Get it free", 56, Color::White(), true, Engine::TextAnchor::MiddleCenter);

    auto* track = Node(scene, "Progress", c, {0.5f, 0}, {0.5f, 0}, {0, 70}, {780, 16});
    Picture(track, Rounded(780, 16, 8, Color::FromHex(0xE4DFEA)), Color::White());
    auto* fill = Node(scene, "Fill", track->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {780, 16});
    _progress = Picture(fill, Rounded(780, 16, 8, Color::FromHex(0x7A5CC9)), Color::White());
    _progress->SetFillMethod(Engine::FillMethod::Horizontal);
    _progress->SetFillAmount(0);

    // The pivot is the centre, so the 120 wide circle straddles the card's corner: from 80 left of
    // it to 40 right, and from 80 above it to 40 below.
    auto* close = Node(scene, "Close", c, {1, 1}, {0.5f, 0.5f}, {-20, 20}, {120, 120});
    auto* closeImage =
        Picture(close,
                Engine::Sprite::Create(Engine::ProceduralArt::Circle(120,
                                                                     [] {
                                                                         Engine::ShapeStyle s;
                                                                         s.fill = Color::FromHex(0x2A2640);
                                                                         s.outline = Color::White();
                                                                         s.outlineWidth = 6;
                                                                         return s;
                                                                     }())),
                Color::White(), true);
    Label(Node(scene, "X", close->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {90, 90}), "\u2715", 60,
          Color::White(), true, Engine::TextAnchor::MiddleCenter);
    _close = close->AddComponent<Engine::Button>();
    _close->SetTargetGraphic(closeImage);
    _close->OnClick().Subscribe([this] {
        // The network is looked up at the click and may be gone by then. CloseAd itself refuses
        // until the ad is completed.
        if (AdNetwork* network = _network.Get()) network->CloseAd();
    });
    close->SetActive(false);
    _ad->SetActive(false);
}

void AdOverlayView::BuildBanner(Engine::Transform* canvas) {
    Engine::Scene& scene = GetGameObject()->GetScene();
    _banner = Engine::CreateUiObject(scene, "Banner", canvas);
    auto* rect = Engine::RectTransform::Of(_banner);
    // Anchored to both bottom corners, so a width delta of 0 means the full canvas width, while
    // the height delta is the height itself because the anchors share one y.
    rect->SetAnchors({0, 0}, {1, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetSizeDelta({0, AdNetwork::BannerHeight});
    rect->SetAnchoredPosition({0, 0});
    // The strip takes its own touches, so a tap on it never reaches the game underneath.
    Picture(_banner, nullptr, Color::FromHex(0xFBF8F2), true);
    Engine::Transform* b = _banner->GetTransform();
    Picture(Node(scene, "Edge", b, {0.5f, 1}, {0.5f, 1}, {0, 0}, {1080, 4}), nullptr,
            Color::FromHex(0xD9D3E3));

    // Across the strip the icon covers 24 to 134 and the texts start at 156. On a 1080 wide canvas
    // the tagline's box ends at 796 and the Open picture starts at 842.
    auto* iconNode = Node(scene, "Icon", b, {0, 0.5f}, {0, 0.5f}, {24, 0}, {110, 110});
    _bannerIcon = Picture(iconNode, Rounded(110, 110, 26, Color::White(), 0.25f), Color::White());
    _bannerGlyph =
        Label(Node(scene, "Glyph", iconNode->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {90, 90}),
              "", 64, Color::White(), true, Engine::TextAnchor::MiddleCenter);
    _bannerTitle = Label(Node(scene, "Title", b, {0, 0.5f}, {0, 0.5f}, {156, 26}, {600, 56}), "", 42, Ink,
                         true, Engine::TextAnchor::MiddleLeft);
    _bannerTagline = Label(Node(scene, "Tagline", b, {0, 0.5f}, {0, 0.5f}, {156, -28}, {640, 44}), "", 28,
                           Muted, false, Engine::TextAnchor::MiddleLeft);
    auto* tag = Node(scene, "AdTag", b, {0, 1}, {0, 1}, {0, 0}, {56, 34});
    Picture(tag, nullptr, Color::FromHex(0xE8A317));
    Label(Node(scene, "Label", tag->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 30}), "Ad", 24,
          Color::White(), true, Engine::TextAnchor::MiddleCenter);
    auto* open = Node(scene, "Open", b, {1, 0.5f}, {1, 0.5f}, {-28, 0}, {210, 90});
    Picture(open, Rounded(210, 90, 45, Color::FromHex(0x2FB36B), 0.2f), Color::White());
    Label(Node(scene, "Label", open->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {190, 70}), "Open",
          40, Color::White(), true, Engine::TextAnchor::MiddleCenter);
    _banner->SetActive(false);
}

// Shared by the card and the strip. The icon sprites are filled white so that this colour alone
// sets their hue; a coloured sprite would mix with it.
void AdOverlayView::Paint(const Creative& creative, Engine::Image* icon, Engine::Text* glyph,
                          Engine::Text* title, Engine::Text* tagline) {
    icon->SetColor(Color::FromHex(creative.color));
    glyph->SetText(creative.glyph);
    title->SetText(creative.name);
    tagline->SetText(creative.tagline);
}

void AdOverlayView::ShowAd(AdFormat format, int creative) {
    _rewarded = format == AdFormat::RewardedVideo;
    AdNetwork* network = _network.Get();
    // Kept for the progress bar, which measures against the length at showing time. With no
    // network it is 0, and the bar reads full.
    _adLength = network ? (_rewarded ? network->Settings().rewardedVideo.adSeconds
                                     : network->Settings().interstitial.adSeconds)
                        : 0;
    Paint(CreativeAt(creative), _icon, _glyph, _title, _tagline);
    _kind->SetText(_rewarded ? "Ad \u00B7 Rewarded video" : "Ad");
    // The network clamps the seconds left at 0, so -1 matches none of them, and the text is
    // written even if the last ad stopped on the same number.
    _shownSeconds = -1;
    // HideAd leaves the button as it was, so the last ad's would still be on.
    _close->GetGameObject()->SetActive(false);
    _ad->SetActive(true);
    UpdateAd(_adLength, false);
}

void AdOverlayView::UpdateAd(double secondsLeft, bool canClose) {
    // Rounding up shows 15 for 14.2 and 1 for 0.3, so 0 comes up just when the time is out. The
    // text is rewritten on a change of this number alone.
    const int seconds = static_cast<int>(std::ceil(secondsLeft));
    if (seconds != _shownSeconds) {
        _shownSeconds = seconds;
        char text[48];
        if (canClose)
            std::snprintf(text, sizeof text, "%s", _rewarded ? "Reward granted" : "");
        else
            std::snprintf(text, sizeof text, _rewarded ? "Reward in %d s" : "Close in %d s", seconds);
        _countdown->SetText(text);
    }
    // With a length of 15 and 6 left the bar stands at 0.6; a length of 0 shows it full rather
    // than dividing by zero.
    _progress->SetFillAmount(_adLength > 0 ? static_cast<float>(1 - secondsLeft / _adLength) : 1.f);
    if (canClose != _close->GetGameObject()->ActiveSelf()) _close->GetGameObject()->SetActive(canClose);
}

void AdOverlayView::HideAd() {
    // Switched off, not destroyed: the call may come from the close button's own click, and the
    // next ad uses the same objects.
    _ad->SetActive(false);
}

// Also called while the strip is up, to change its ad in place.
void AdOverlayView::ShowBanner(int creative) {
    Paint(CreativeAt(creative), _bannerIcon, _bannerGlyph, _bannerTitle, _bannerTagline);
    _banner->SetActive(true);
}

void AdOverlayView::HideBanner() {
    _banner->SetActive(false);
}

bool AdOverlayView::BannerShowing() const {
    // Null until BuildBanner has run. The network relies on this answer and keeps no separate
    // record of whether the strip is up.
    return _banner && _banner->ActiveSelf();
}

} // namespace Sdk
