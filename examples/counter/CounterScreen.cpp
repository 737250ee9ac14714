/*
 * Builds the counter's widgets in code and keeps them in step with the count, the ads and the
 * music. Build makes the panel and wires the two buttons, then Start loads the saved count, starts
 * the sounds and subscribes to the remote config and the ad rewards. Taps on "+1" and paid videos
 * both end in Add, which changes and stores the count but touches no widget. Refresh, run once
 * from Start and then from each Update, carries the state to the labels. Providers may be absent,
 * so each use checks the pointer first.
 */
#include "CounterScreen.h"

#include <charconv>

#include <audio/AudioController.h>
#include <engine/core/Scene.h>
#include <engine/render/ProceduralArt.h>
#include <engine/render/Texture.h>
#include <engine/ui/Button.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>
#include <services/InternetChecker.h>
#include <services/ServiceProvider.h>
#include <services/StorageModule.h>

namespace PlushCounter {
namespace {
using Engine::Color;
using Engine::Vector2;
using Velvetine::Audio::AudioController;
using Velvetine::Audio::StreamGroup;

constexpr Color Ink = Color::FromHex(0x3b1f4a);
constexpr Color Cream = Color::FromHex(0xfff6ea);

// Both anchors sit at the parent's centre, so the size delta is the widget's full size and the
// position is an offset from that centre. The title at y 560, 120 high, thus spans 500 to 620
// inside a panel that reaches 700.
Engine::GameObject* Node(Engine::Scene& scene, const char* name, Engine::Transform* parent, Vector2 at,
                         Vector2 size) {
    auto* go = Engine::CreateUiObject(scene, name, parent);
    auto* rect = Engine::RectTransform::Of(go);
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return go;
}

Engine::Text* Label(Engine::Scene& scene, const char* name, Engine::Transform* parent, Vector2 at,
                    Vector2 size, std::string text, float fontSize, Color color) {
    auto* label = Node(scene, name, parent, at, size)->AddComponent<Engine::Text>();
    // Text takes no hits, so a caption lying over its button leaves the tap to the button's image.
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetBold(true);
    label->SetAlignment(Engine::TextAnchor::MiddleCenter);
    label->SetBestFit(true, fontSize * 0.5f);
    return label;
}

// The corner radius is half the height, 75 for a 150 high button, which makes the ends half
// circles. Pass captionOut when the caption must change later.
Engine::Button* PillButton(Engine::Scene& scene, const char* name, Engine::Transform* parent, Vector2 at,
                           Vector2 size, Color fill, std::string caption,
                           Engine::Text** captionOut = nullptr) {
    auto* go = Node(scene, name, parent, at, size);
    Engine::ShapeStyle style;
    style.fill = fill;
    style.shading = 0.25f;
    style.gloss = 0.3f;
    auto art = Engine::ProceduralArt::RoundedRect(static_cast<int>(size.x), static_cast<int>(size.y),
                                                  size.y * 0.5f, style);
    auto* image = go->AddComponent<Engine::Image>();
    image->SetSprite(Engine::Sprite::Create(art));
    image->SetRaycastTarget(true);
    auto* button = go->AddComponent<Engine::Button>();
    button->SetTransition(Engine::SelectionTransition::ColorTintAndScale);
    button->SetPressedScale(0.93f);
    // Leaves 30 units free on either side: a 620x150 button gets a 560x105 caption box.
    auto* text = Label(scene, "Caption", go->GetTransform(), {0, 4}, {size.x - 60, size.y * 0.7f},
                       std::move(caption), 56, Color::White());
    if (captionOut) *captionOut = text;
    return button;
}
} // namespace

// The component goes on the canvas object while its widgets hang under the panel. Refresh uses the
// label and button pointers unchecked, so a screen has to be made here, with all of them set
// before its first Start or Update.
CounterScreen* CounterScreen::Build(Engine::Scene& scene, Engine::Transform* canvas) {
    auto* panel = Node(scene, "Panel", canvas, {0, 0}, {960, 1400});
    Engine::ShapeStyle style;
    style.fill = Cream;
    style.outline = Color::FromHex(0xff6fae);
    style.outlineWidth = 10;
    auto* back = panel->AddComponent<Engine::Image>();
    back->SetSprite(Engine::Sprite::Create(Engine::ProceduralArt::RoundedRect(960, 1400, 80, style)));
    back->SetRaycastTarget(false);

    auto* screen = canvas->GetGameObject()->AddComponent<CounterScreen>();
    Engine::Transform* t = panel->GetTransform();
    Label(scene, "Title", t, {0, 560}, {800, 120}, "Plush Counter", 96, Ink);
    screen->_countLabel = Label(scene, "Count", t, {0, 260}, {800, 300}, "0", 240, Color::FromHex(0xe08a12));
    screen->_add = PillButton(scene, "AddButton", t, {0, -20}, {620, 150}, Color::FromHex(0x5ed35a), "+1");
    screen->_video = PillButton(scene, "VideoButton", t, {0, -220}, {620, 150}, Color::FromHex(0xa45cf0),
                                "Video", &screen->_videoCaption);
    screen->_statusLabel = Label(scene, "Status", t, {0, -480}, {860, 120}, "", 40, Ink);

    // The click handler holds a weak reference, so a tap after the screen is destroyed does
    // nothing instead of reaching a dead object.
    Engine::Weak<CounterScreen> weak(screen);
    screen->_add->OnClick().Subscribe([weak] {
        if (!weak) return;
        AudioController::PlaySound("click", StreamGroup::FX);
        weak.Get()->Add(1);
    });
    // [show a video]
    screen->_video->OnClick().Subscribe([] {
        AudioController::PlaySound("click", StreamGroup::FX);
        // Only asks for the video. The bonus is paid by the reward handler in Start, so a video
        // that earns no reward leaves the count alone.
        if (auto* ads = VelvetineCore::ServiceProvider::Ads()) ads->ShowRV(Placement);
    });
    // [show a video]
    return screen;
}

void CounterScreen::Start() {
    // The locator has opened storage and started the providers in its creation step.
    _count = VelvetineCore::StorageModule::GetValue<int>(CounterKey, 0);
    // [play a sound]
    AudioController::Initialize(); // once: loads every clip of assets/Sounds (and its language folder)
    // Refresh asks for this same name and group to show whether music is on, so change them
    // together.
    AudioController::PlaySound("tune", StreamGroup::MUSIC, 0.5f, true);
    // [play a sound]
    ReadBonus();
    // ReadBonus has already run once, so a bonus is set before any fetch ends; the subscription
    // reads it again when new values arrive.
    Engine::Weak<CounterScreen> weak(this);
    if (auto* remote = VelvetineCore::ServiceProvider::RemoteConfig())
        remote->FetchComplete.Subscribe([weak] {
            if (weak) weak.Get()->ReadBonus();
        });
    // [pay the video]
    if (auto* ads = VelvetineCore::ServiceProvider::Ads())
        ads->RVRewardReceived.Subscribe([weak](const std::string& placement) {
            // Rewards for other placements are ignored. The amount paid is the bonus in force when
            // the reward arrives, not the one shown when the button was tapped.
            CounterScreen* self = weak.Get();
            if (!self || placement != Placement) return;
            ++self->_videosPaid;
            AudioController::PlaySound("cheer", StreamGroup::VOICE);
            self->Add(self->_bonus);
            if (auto* analytics = VelvetineCore::ServiceProvider::Analytics())
                analytics->SendEvent("counter_bonus_paid", "bonus", self->_bonus);
        });
    // [pay the video]
    Refresh();
}

// Ad readiness, the connection and the music are polled each frame, so no change in them needs its
// own event here.
void CounterScreen::Update() {
    Refresh();
}

// [store a value]
void CounterScreen::Add(int amount) {
    _count += amount;
    VelvetineCore::StorageModule::SetValue<int>(CounterKey, _count); // written at pause, focus and quit
    AudioController::PlaySound("coin", StreamGroup::FX);
    if (auto* analytics = VelvetineCore::ServiceProvider::Analytics())
        analytics->SendEvent("counter_added", "count", _count);
}
// [store a value]

void CounterScreen::ReadBonus() {
    auto* remote = VelvetineCore::ServiceProvider::RemoteConfig();
    const auto text = remote ? remote->GetParameter(BonusKey) : std::nullopt;
    int value = 0;
    // Parsing must start at the first character: "12" gives 12, while " 12", "+12", an empty text
    // or a number too big for int fail. Failures, zero and negative values all fall back to
    // DefaultBonus, so the bonus stays above zero.
    if (text && std::from_chars(text->data(), text->data() + text->size(), value).ec == std::errc() &&
        value > 0)
        _bonus = value;
    else
        _bonus = DefaultBonus;
}

void CounterScreen::Refresh() {
    const std::string count = std::to_string(_count);
    // Update calls this every frame, so texts are set only when they differ, which spares the
    // labels needless changes.
    if (_countLabel->GetText() != count) _countLabel->SetText(count);
    auto* ads = VelvetineCore::ServiceProvider::Ads();
    // Without an ads provider this is false, which disables the video button and shows "no video
    // yet".
    const bool ready = ads && ads->RVAvailable();
    _video->SetInteractable(ready);
    const std::string caption = "Video: +" + std::to_string(_bonus);
    if (_videoCaption->GetText() != caption) _videoCaption->SetText(caption);
    std::string status =
        std::string(VelvetineCore::InternetChecker::InternetAvailable() ? "online" : "offline") + " \u00B7 " +
        (ready ? "a video is ready" : "no video yet") + " \u00B7 music " +
        (AudioController::IsSoundPlaying("tune", StreamGroup::MUSIC) ? "on" : "off");
    // _status starts empty and the built text never is, so the first call always fills the label.
    if (status != _status) {
        _status = status;
        _statusLabel->SetText(status);
    }
}

} // namespace PlushCounter
