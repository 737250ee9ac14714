#include "ui/Dialog.h"

#include <algorithm>

#include "economy/MoneyController.h"
#include "economy/MoneyLabel.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Widgets.h"

namespace Plushko {

using Engine::Vector2;

void BalanceView::OnEnable() {
    if (!_label) return;
    if (auto money = MoneyController::Money())
        _label->SetText(MoneyLabel(static_cast<float>(money->Value())));
}

namespace Widgets {

DialogParts Dialog(Engine::Scene& scene, Engine::Transform* parent, Vector2 size, Engine::Color rim,
                   std::string title, Vector2 position, std::string name) {
    DialogParts parts;
    auto* panel = Node(scene, std::move(name), parent, Center, position, size);
    Picture(panel, UiArt::Panel(size, rim), Engine::Color::White(), true);
    parts.panel = panel->GetTransform();
    const float width = std::min(size.x * 0.8f, 760.f);
    auto* ribbon =
        Picture(scene, "Ribbon", parts.panel, Top, {0, -10}, {width, RibbonHeight},
                UiArt::Button({width, RibbonHeight}, rim, Engine::Color::Lerp(rim, Palette::Ink, 0.35f)));
    parts.title = Label(scene, "Title", ribbon->GetTransform(), Center, {0, 8}, {width - 60, 110},
                        std::move(title), {TypeScale::Large});
    return parts;
}

Engine::Text* BalanceBar(Engine::Scene& scene, Engine::Transform* parent, float fromTop) {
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
