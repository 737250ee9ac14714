#pragma once
// Building blocks for the screens' object trees: laid-out nodes, pictures, labels and buttons in
// the game's look. Positions are canvas units (1080x1920 reference, y up) from the anchor point.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"
#include "ui/UiArt.h"

namespace Engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Scene;
class Sprite;
class Transform;
} // namespace Engine

// The builders below run while the scene is built, once: made small rather than fast (cold).
namespace Plushko::Widgets {

inline constexpr Engine::Vector2 Center{0.5f, 0.5f};
inline constexpr Engine::Vector2 Top{0.5f, 1};
inline constexpr Engine::Vector2 Bottom{0.5f, 0};
inline constexpr Engine::Vector2 TopLeft{0, 1};
inline constexpr Engine::Vector2 TopRight{1, 1};

// A node anchored at one point of its parent.
[[gnu::cold]] Engine::GameObject* Node(Engine::Scene& scene, std::string name, Engine::Transform* parent,
                                       Engine::Vector2 anchor, Engine::Vector2 position,
                                       Engine::Vector2 size);
// A node filling its parent.
[[gnu::cold]] Engine::GameObject* Fill(Engine::Scene& scene, std::string name, Engine::Transform* parent);
// A node filling its parent and reaching DimReach past it on every side: a full-screen layer that
// covers the whole window around the machine's column.
[[gnu::cold]] Engine::GameObject* FillWindow(Engine::Scene& scene, std::string name,
                                             Engine::Transform* parent);
// A full-screen screen root with its opacity group (starting transparent and inactive).
[[gnu::cold]] Engine::GameObject* ScreenRoot(Engine::Scene& scene, std::string name,
                                             Engine::Transform* parent, Engine::CanvasGroup** group);

// A picture; decorations never take taps unless asked.
[[gnu::cold]] Engine::Image* Picture(Engine::GameObject* node, std::shared_ptr<Engine::Sprite> sprite,
                                     Engine::Color color = Engine::Color::White(), bool raycast = false);
[[gnu::cold]] Engine::Image* Picture(Engine::Scene& scene, std::string name, Engine::Transform* parent,
                                     Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size,
                                     std::shared_ptr<Engine::Sprite> sprite,
                                     Engine::Color color = Engine::Color::White());
// A colour greyed for what cannot be used now: mostly its grey, a little darker, still opaque.
Engine::Color Desaturated(Engine::Color color);
// A disabled button keeps its full opacity (the world must not show through its text); its look
// says it is disabled, not a fade: a tint of `dim`, or a greyed picture of its own with 1.
void OpaqueWhenDisabled(Engine::Button* button, float dim = 0.8f);
// A full-screen dim layer that swallows taps; it reaches this far past its parent on every side.
inline constexpr float DimReach = 4000;
[[gnu::cold]] Engine::Image* Dim(Engine::Scene& scene, std::string name, Engine::Transform* parent,
                                 float alpha = 0.72f);

// The type scale on the 1080 canvas. A label takes the step nearest the size asked for and, when its
// text does not fit, the next steps down; never a size in between.
namespace TypeScale {
inline constexpr float Hero = 120, Title = 88, Large = 64, Body = 48, Small = 36, Tiny = 28;
inline constexpr float Steps[] = {Hero, Title, Large, Body, Small, Tiny};
float Nearest(float size);
} // namespace TypeScale

struct LabelStyle {
    float size = 56;
    Engine::Color color = Palette::White;
    bool bold = true;
    bool outline = true; // an outline of 8 % of the size and a soft drop shadow
    Engine::TextAnchor align = Engine::TextAnchor::MiddleCenter;
    // How many steps of the scale the label may go down to fit (numbers that grow, long names).
    int shrinkSteps = 1;
    bool wrap = false; // lines break at the rect's width (sentences in a box)
    // The scale the label is drawn at (a card built large and shown small): its size on the canvas is
    // the step, its own font size the step divided by this.
    float drawnScale = 1;
};
// The outline and shadow of text that must read on any background (money, prices, rewards).
void ApplyOutline(Engine::Text* label, float size);
[[gnu::cold]] Engine::Text* Label(Engine::Scene& scene, std::string name, Engine::Transform* parent,
                                  Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size,
                                  std::string text, LabelStyle style = {});

struct ButtonLook {
    Engine::Color light = Palette::Green;
    Engine::Color dark = Palette::GreenDark;
};
inline constexpr ButtonLook GreenButton{Palette::Green, Palette::GreenDark};
inline constexpr ButtonLook GoldButton{Palette::Gold, Palette::GoldDark};
inline constexpr ButtonLook PurpleButton{Palette::Purple, Palette::PurpleDark};
inline constexpr ButtonLook BlueButton{Palette::Blue, Palette::BlueDark};
inline constexpr ButtonLook PinkButton{Palette::Pink, Palette::PinkDark};
inline constexpr ButtonLook GreyButton{Palette::Grey, Palette::GreyDark};

struct ButtonParts {
    Engine::Button* button = nullptr;
    Engine::Image* background = nullptr;
    Engine::Text* caption = nullptr;
    Engine::Image* icon = nullptr;
};
// A pill button with a caption and an optional icon left of it.
[[gnu::cold]] ButtonParts PillButton(Engine::Scene& scene, std::string name, Engine::Transform* parent,
                                     Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size,
                                     ButtonLook look, std::string caption, float captionSize = 60,
                                     std::shared_ptr<Engine::Sprite> icon = nullptr);
// A round icon button.
[[gnu::cold]] ButtonParts IconButton(Engine::Scene& scene, std::string name, Engine::Transform* parent,
                                     Engine::Vector2 anchor, Engine::Vector2 position, float diameter,
                                     ButtonLook look, ArtIcon icon);

// A rewarded-video button: the video mark, "xN" and the reward-button behaviour.
[[gnu::cold]] ButtonParts VideoButton(Engine::Scene& scene, std::string name, Engine::Transform* parent,
                                      Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size,
                                      std::string caption);

} // namespace Plushko::Widgets
