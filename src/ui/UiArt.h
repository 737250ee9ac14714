#pragma once
// The screens' pictures, drawn in code once and shared: buttons, panels, badges, icons.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace Engine {
class Sprite;
}

namespace Plushko {

namespace Palette {
inline constexpr Engine::Color Ink = Engine::Color::FromHex(0x3b1f4a);
inline constexpr Engine::Color Dim = Engine::Color::FromHex(0x140a1c, 0.72f);
inline constexpr Engine::Color Cream = Engine::Color::FromHex(0xfff6ea);
inline constexpr Engine::Color Gold = Engine::Color::FromHex(0xffc83d);
inline constexpr Engine::Color GoldDark = Engine::Color::FromHex(0xe08a12);
inline constexpr Engine::Color Green = Engine::Color::FromHex(0x5ed35a);
inline constexpr Engine::Color GreenDark = Engine::Color::FromHex(0x2f9a3a);
inline constexpr Engine::Color Purple = Engine::Color::FromHex(0xa45cf0);
inline constexpr Engine::Color PurpleDark = Engine::Color::FromHex(0x6b2fc0);
inline constexpr Engine::Color Pink = Engine::Color::FromHex(0xff6fae);
inline constexpr Engine::Color PinkDark = Engine::Color::FromHex(0xd13a83);
inline constexpr Engine::Color Blue = Engine::Color::FromHex(0x4fb6ff);
inline constexpr Engine::Color BlueDark = Engine::Color::FromHex(0x1f72d6);
inline constexpr Engine::Color Grey = Engine::Color::FromHex(0xb9aec4);
inline constexpr Engine::Color GreyDark = Engine::Color::FromHex(0x7d7189);
inline constexpr Engine::Color Red = Engine::Color::FromHex(0xff4b4b);
inline constexpr Engine::Color White = Engine::Color::White();
} // namespace Palette

enum class ArtIcon {
    Coin,
    Video,
    SoundOn,
    SoundOff,
    VibroOn,
    VibroOff,
    Gear,
    Close,
    Photo,
    Social,
    Gift,
    Trophy,
    Depth,
    Claw,
    Moon,
    Star,
    StarEmpty,
    Arrow,
    Hand,
    Glow,
    Plush,
    Finger
};

// Pictures are asked for while the scene is built and painted once each: made small, not fast (cold).
namespace UiArt {
// A glossy pill button of `size` pixels, from `light` at the top to `dark` at the bottom lip.
[[gnu::cold]] std::shared_ptr<Engine::Sprite> Button(Engine::Vector2 size, Engine::Color light,
                                                     Engine::Color dark);
// A cream card with a soft shadow and a coloured rim.
[[gnu::cold]] std::shared_ptr<Engine::Sprite> Panel(Engine::Vector2 size, Engine::Color rim);
// A flat rounded rectangle, for bars and plates.
[[gnu::cold]] std::shared_ptr<Engine::Sprite> Plate(Engine::Vector2 size, float radius, Engine::Color top,
                                                    Engine::Color bottom);
// A ring of the given diameter and thickness, white so that it can be tinted.
[[gnu::cold]] std::shared_ptr<Engine::Sprite> Ring(float diameter, float thickness);
// A round badge with a white rim.
[[gnu::cold]] std::shared_ptr<Engine::Sprite> Badge(float diameter, Engine::Color color);
[[gnu::cold]] std::shared_ptr<Engine::Sprite> Icon(ArtIcon icon, float size);
// `count` soft white beams from the centre, for turning slowly behind a big reward; tint it.
[[gnu::cold]] std::shared_ptr<Engine::Sprite> Rays(float diameter, int count = 12);
// A four-pointed white twinkle with a soft glow.
[[gnu::cold]] std::shared_ptr<Engine::Sprite> Sparkle(float size);
// Pictures that are drawn nine-sliced: their borders in sprite pixels (left, bottom, right, top).
struct SliceBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};
const SliceBorder* SliceBorderOf(const Engine::Sprite* sprite);
// Drops every cached picture (tests that count allocations or change sizes).
void ClearCache();
} // namespace UiArt

} // namespace Plushko
