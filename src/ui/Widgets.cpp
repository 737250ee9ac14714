/*
 * Puts together the nodes, pictures, labels and buttons that screens are made of. Node and Fill
 * place an empty node, Picture and Label add the component that draws, and PillButton and
 * IconButton add a Button to the pictured node, with icon and caption as children. VideoButton
 * takes a finished PillButton and lays its caption out anew. Label snaps the size it is asked for
 * to the type scale.
 */
#include "ui/Widgets.h"

#include <cmath>
#include <vector>

#include "economy/RewardButton.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Plushko::Widgets {

using Engine::Vector2;

// Both anchors take the same point and the pivot is the centre, so `position` places the node's
// middle. The icon and caption offsets in the button builders count on that.
Engine::GameObject* Node(Engine::Scene& scene, std::string name, Engine::Transform* parent, Vector2 anchor,
                         Vector2 position, Vector2 size) {
    auto* go = Engine::CreateUiObject(scene, std::move(name), parent);
    auto* rect = Engine::RectTransform::Of(go);
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return go;
}

Engine::GameObject* Fill(Engine::Scene& scene, std::string name, Engine::Transform* parent) {
    auto* go = Engine::CreateUiObject(scene, std::move(name), parent);
    Engine::RectTransform::Of(go)->Stretch();
    return go;
}

Engine::GameObject* FillWindow(Engine::Scene& scene, std::string name, Engine::Transform* parent) {
    auto* node = Fill(scene, std::move(name), parent);
    // Fill has already stretched the node to its parent; this second call replaces that with
    // negative insets, which push the edges outwards.
    Engine::RectTransform::Of(node)->Stretch({-DimReach, -DimReach}, {-DimReach, -DimReach});
    return node;
}

Engine::GameObject* ScreenRoot(Engine::Scene& scene, std::string name, Engine::Transform* parent,
                               Engine::CanvasGroup** group) {
    auto* go = Fill(scene, std::move(name), parent);
    auto* canvasGroup = go->AddComponent<Engine::CanvasGroup>();
    canvasGroup->SetAlpha(0);
    if (group) *group = canvasGroup;
    return go;
}

Engine::Image* Picture(Engine::GameObject* node, std::shared_ptr<Engine::Sprite> sprite, Engine::Color color,
                       bool raycast) {
    auto* image = node->AddComponent<Engine::Image>();
    // The border is looked up by the sprite's pointer, so this must come before the move below
    // gives the sprite away.
    if (const UiArt::SliceBorder* border = UiArt::SliceBorderOf(sprite.get())) {
        image->SetType(Engine::ImageType::Sliced);
        image->SetSliceBorder(border->left, border->bottom, border->right, border->top);
    }
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

Engine::Image* Picture(Engine::Scene& scene, std::string name, Engine::Transform* parent, Vector2 anchor,
                       Vector2 position, Vector2 size, std::shared_ptr<Engine::Sprite> sprite,
                       Engine::Color color) {
    return Picture(Node(scene, std::move(name), parent, anchor, position, size), std::move(sprite), color);
}

Engine::Color Desaturated(Engine::Color color) {
    // Pure red (1, 0, 0) has a grey of 0.3; three quarters of the way to the flat colour it is
    // about (0.475, 0.225, 0.234), before the small blend with white.
    const float grey = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
    const Engine::Color flat{grey, grey, grey * 1.04f, color.a};
    Engine::Color c = Engine::Color::Lerp(Engine::Color::Lerp(color, flat, 0.75f), Palette::White, 0.12f);
    // The blend with white mixes alpha too, so the caller's is put back.
    c.a = color.a;
    return c;
}

void OpaqueWhenDisabled(Engine::Button* button, float dim) {
    Engine::ColorBlock colors = button->Colors();
    colors.disabledColor = Engine::Color{dim, dim, dim, 1};
    button->SetColors(colors);
}

Engine::Image* Dim(Engine::Scene& scene, std::string name, Engine::Transform* parent, float alpha) {
    // Screens live in the machine's column; a dim covers the whole window beside and below it too.
    return Picture(FillWindow(scene, std::move(name), parent), nullptr, Palette::Dim.WithAlpha(alpha), true);
}

// The comparison is strict, so a tie keeps the larger step, which comes first: 56 is 8 away from
// both 64 and 48 and gives 64. Sizes beyond the ends give 120 or 28.
float TypeScale::Nearest(float size) {
    float best = Steps[0];
    for (float step : Steps)
        if (std::abs(step - size) < std::abs(best - size)) best = step;
    return best;
}

// At size 64 the outline is 5 (5.12 rounded) and the shadow drops 4 (4.48 rounded). The minimums
// of 2 and 3 keep both visible on small text.
void ApplyOutline(Engine::Text* label, float size) {
    label->SetOutline(true, Palette::Ink, std::max(2.f, std::round(size * 0.08f)));
    label->SetShadow(true, Palette::Ink.WithAlpha(0.5f), {0, -std::max(3.f, std::round(size * 0.07f))});
}

Engine::Text* Label(Engine::Scene& scene, std::string name, Engine::Transform* parent, Vector2 anchor,
                    Vector2 position, Vector2 size, std::string text, LabelStyle style) {
    auto* go = Node(scene, std::move(name), parent, anchor, position, size);
    auto* label = go->AddComponent<Engine::Text>();
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    // A scale of zero or less counts as 1, as it is divided by below.
    const float drawn = style.drawnScale > 0 ? style.drawnScale : 1;
    const float fontSize = TypeScale::Nearest(style.size) / drawn;
    label->SetFontSize(fontSize);
    label->SetColor(style.color);
    label->SetBold(style.bold);
    label->SetAlignment(style.align);
    label->SetWrap(style.wrap);
    // Gathers the label's own size and up to shrinkSteps smaller ones, largest first. At 64 with
    // one shrink step, 120 and 88 are too big, 64 and 48 go in, and 36 is refused because two are
    // held already. The label's own size always passes, so steps.back() is valid.
    std::vector<float> steps;
    for (float step : TypeScale::Steps)
        if (step / drawn <= fontSize && static_cast<int>(steps.size()) <= std::max(0, style.shrinkSteps))
            steps.push_back(step / drawn);
    label->SetFitSteps(steps, steps.back());
    if (style.outline) ApplyOutline(label, fontSize);
    return label;
}

ButtonParts PillButton(Engine::Scene& scene, std::string name, Engine::Transform* parent, Vector2 anchor,
                       Vector2 position, Vector2 size, ButtonLook look, std::string caption,
                       float captionSize, std::shared_ptr<Engine::Sprite> icon) {
    ButtonParts parts;
    auto* go = Node(scene, std::move(name), parent, anchor, position, size);
    parts.background = Picture(go, UiArt::Button(size, look.light, look.dark), Engine::Color::White(), true);
    parts.button = go->AddComponent<Engine::Button>();
    parts.button->SetTransition(Engine::SelectionTransition::ColorTintAndScale);
    parts.button->SetPressedScale(0.93f);
    OpaqueWhenDisabled(parts.button, 1);
    parts.button->SetDisabledSprite(UiArt::Button(size, Desaturated(look.light), Desaturated(look.dark)));
    float textX = 0;
    float textWidth = size.x - 40;
    if (icon) {
        // On a 400x120 button the icon is 74.4 wide and starts 34 from the left edge. The caption,
        // 245.6 wide and shifted by 47.2, then starts 16 after the icon and ends 30 before the
        // right edge.
        const float iconSize = size.y * 0.62f;
        parts.icon =
            Picture(scene, "Icon", go->GetTransform(), Center, {-size.x * 0.5f + iconSize * 0.5f + 34, 4},
                    {iconSize, iconSize}, std::move(icon));
        textX = iconSize * 0.5f + 10;
        textWidth = size.x - iconSize - 80;
    }
    parts.caption = Label(scene, "Caption", go->GetTransform(), Center, {textX, 6},
                          {textWidth, size.y * 0.8f}, std::move(caption), {captionSize});
    return parts;
}

ButtonParts IconButton(Engine::Scene& scene, std::string name, Engine::Transform* parent, Vector2 anchor,
                       Vector2 position, float diameter, ButtonLook look, ArtIcon icon) {
    ButtonParts parts;
    auto* go = Node(scene, std::move(name), parent, anchor, position, {diameter, diameter});
    parts.background =
        Picture(go, UiArt::Button({diameter, diameter}, look.light, look.dark), Engine::Color::White(), true);
    parts.button = go->AddComponent<Engine::Button>();
    parts.button->SetTransition(Engine::SelectionTransition::ColorTintAndScale);
    parts.button->SetPressedScale(0.9f);
    OpaqueWhenDisabled(parts.button, 1);
    parts.button->SetDisabledSprite(
        UiArt::Button({diameter, diameter}, Desaturated(look.light), Desaturated(look.dark)));
    parts.icon = Picture(scene, "Icon", go->GetTransform(), Center, {0, 4},
                         {diameter * 0.62f, diameter * 0.62f}, UiArt::Icon(icon, diameter * 0.62f));
    return parts;
}

ButtonParts VideoButton(Engine::Scene& scene, std::string name, Engine::Transform* parent, Vector2 anchor,
                        Vector2 position, Vector2 size, std::string caption) {
    ButtonParts parts = PillButton(scene, std::move(name), parent, anchor, position, size, PurpleButton,
                                   std::move(caption), 72, UiArt::Icon(ArtIcon::Video, size.y * 0.62f));
    // A short caption ("x2") sits in the middle of the button, the video mark beside it at the left.
    const float iconSize = size.y * 0.62f;
    // PillButton shifted the caption to clear the icon. Here it is centred, so the icon's room is
    // taken off both sides: 400x120 leaves 163.2. The button must be wider than twice (iconSize +
    // 44).
    auto* captionRect = Engine::RectTransform::Of(parts.caption->GetGameObject());
    captionRect->SetAnchoredPosition({0, 6});
    captionRect->SetSizeDelta({size.x - 2 * (iconSize + 44), size.y * 0.8f});
    auto* reward = parts.button->GetGameObject()->AddComponent<RewardButton>();
    reward->_scaleCoef = 0.06f;
    return parts;
}

} // namespace Plushko::Widgets
