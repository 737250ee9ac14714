/*
 * Builds the shared dialog panel and balance plate, and keeps panels inside the free part of the
 * screen. Dialog attaches a DialogFit to each panel it makes; its Start records the authored
 * layout, and LateUpdate refits from that record when the screen height changes. BalanceBar pairs
 * its label with a BalanceView, which refreshes the text on enable.
 */
#include "ui/Dialog.h"

#include <algorithm>

#include "economy/MoneyController.h"
#include "economy/MoneyLabel.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Widgets.h"

namespace Plushko {

using Engine::Vector2;

void BalanceView::OnEnable() {
    if (!_label) return;
    if (auto money = MoneyController::Money())
        _label->SetText(MoneyLabel(static_cast<float>(money->Value())));
}

// Takes the snapshot each fit starts from, so repeated resizes do not add up. Nodes put into
// _extra after this are not fitted.
void DialogFit::Start() {
    _authored.clear();
    if (!_panel) return;
    if (!_screen) _screen = _panel->ParentRect(); // looked up once: LateUpdate runs every frame
    _authored.push_back({_panel, _panel->AnchoredPosition(), _panel->GetTransform()->LocalScale()});
    for (auto* rect : _extra)
        if (rect) _authored.push_back({rect, rect->AnchoredPosition(), rect->GetTransform()->LocalScale()});
}

void DialogFit::LateUpdate() {
    if (_authored.empty()) return;
    if (!_screen) return;
    const float height = _screen->Size().y;
    // Only a new height triggers a fit; changing _top or _bottom later has no effect until the
    // height changes.
    if (height == _height) return;
    _height = height;
    const Authored& panel = _authored.front();
    const Vector2 size = panel.rect->Size();
    // In centre coordinates of the screen: the free band, and what the panel needs of it.
    const float low = -height * 0.5f + _bottom, high = height * 0.5f - _top;
    const float needed = size.y + Widgets::RibbonOverhang;
    // With height 1920, _top 200 and _bottom 24 the band runs from -936 to 760, 1696 units. A
    // panel 2060 tall needs 2120 with its ribbon, so k is 0.8. It never grows past its authored
    // size.
    const float k = std::clamp((high - low) / needed, 0.3f, 1.f);
    // The panel's box runs from its bottom edge to the ribbon's top.
    const float centre = panel.position.y + Widgets::RibbonOverhang * 0.5f;
    const float half = needed * k * 0.5f;
    // At the 0.3 floor the panel may still exceed the band; the inner max then keeps the clamp's
    // bounds in order and the bottom edge wins.
    const float fitted = _move ? std::clamp(centre, low + half, std::max(low + half, high - half)) : centre;
    const Vector2 pivot{panel.position.x, centre};
    for (const Authored& node : _authored) {
        node.rect->GetTransform()->SetLocalScale({node.scale.x * k, node.scale.y * k, node.scale.z});
        if (!_move) continue;
        const Vector2 from = node.position - pivot;
        node.rect->SetAnchoredPosition({pivot.x + from.x * k, fitted + from.y * k});
    }
}

namespace Widgets {

[[gnu::cold]] DialogParts Dialog(Engine::Scene& scene, Engine::Transform* parent, Vector2 size,
                                 Engine::Color rim, std::string title, Vector2 position, std::string name) {
    DialogParts parts;
    auto* panel = Node(scene, std::move(name), parent, Center, position, size);
    Picture(panel, UiArt::Panel(size, rim), Engine::Color::White(), true);
    parts.panel = panel->GetTransform();
    // One ribbon for every dialog: as wide as the panel allows, up to 800.
    const float width = std::min(size.x - 80, 800.f);
    // Half the ribbon's height less the 10 units it is lowered gives RibbonOverhang, 70 - 10 = 60.
    // DialogFit reserves that much, so these numbers must change together.
    auto* ribbon =
        Picture(scene, "Ribbon", parts.panel, Top, {0, -10}, {width, RibbonHeight},
                UiArt::Button({width, RibbonHeight}, rim, Engine::Color::Lerp(rim, Palette::Ink, 0.35f)));
    parts.title = Label(scene, "Title", ribbon->GetTransform(), Center, {0, 8}, {width - 40, 110},
                        std::move(title), {TypeScale::Large});
    parts.fit = panel->AddComponent<DialogFit>();
    parts.fit->_panel = Engine::RectTransform::Of(panel);
    return parts;
}

[[gnu::cold]] Engine::Text* BalanceBar(Engine::Scene& scene, Engine::Transform* parent, float fromTop) {
    auto* plate =
        Picture(scene, "Balance", parent, Top, {0, -fromTop}, {540, 124},
                UiArt::Plate({540, 124}, 62, Palette::Ink.WithAlpha(0.75f), Palette::Ink.WithAlpha(0.9f)));
    Picture(scene, "Coin", plate->GetTransform(), Center, {-205, 0}, {104, 104},
            UiArt::Icon(ArtIcon::Coin, 104));
    auto* label =
        Label(scene, "Money", plate->GetTransform(), Center, {40, 2}, {380, 110}, "$0", {TypeScale::Title});
    plate->GetGameObject()->AddComponent<BalanceView>()->_label = label;
    return label;
}

} // namespace Widgets
} // namespace Plushko
