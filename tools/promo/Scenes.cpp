/*
 * Draws three looping animations onto a Canvas, each as a pure function of the loop position t. No
 * state is kept between calls, so frames can be drawn in any order. Movement comes from Wave with
 * whole cycle counts and from Wrap, so the values at t = 1 equal those at t = 0. Each scene paints
 * from back to front, starting with a full gradient, so the order of the calls decides what covers
 * what. Scenes() pairs the drawing functions with their ids and names.
 */
#include "Scenes.h"

#include <cmath>

namespace PromoSample {
namespace {

constexpr double Tau = 6.283185307179586;

// The phase is counted in turns, not radians. cycles has to be a whole number for the loop to
// close: Wave(t, 2) is 0 at both ends, while 1.5 cycles with a phase of 0.25 would end on the
// opposite sign.
double Wave(double t, double cycles, double phase = 0) {
    return std::sin(Tau * (t * cycles + phase));
}
// Keeps the fractional part, in the range 0 up to but not including 1. Because of floor this also
// holds below zero: 1.3 gives 0.3 and -0.25 gives 0.75.
double Wrap(double v) {
    return v - std::floor(v);
}

void BubbleGarden(Canvas& c, double t) {
    c.VerticalGradient({0.16, 0.78, 0.80}, {0.05, 0.22, 0.48});
    // Light shafts from the surface.
    for (int i = 0; i < 3; ++i) {
        // The shafts sway 10 pixels either way around x = 40, 120 and 200.
        double x = 40 + i * 80 + 10 * Wave(t, 1, i * 0.3);
        c.Triangle(x - 12, 0, x + 12, 0, x + 40, Height, {1, 1, 1}, 0.07);
    }
    // Swaying weed along the sand.
    c.Box(0, Height - 18, Width, Height, {0.93, 0.84, 0.55});
    for (int stalk = 0; stalk < 5; ++stalk) {
        double base = 20 + stalk * 50;
        for (int k = 0; k < 9; ++k) {
            // The factor k pins the root and lets the tip (k = 8) swing up to 12.8 pixels. The
            // extra phase per disc makes the bend travel along the stalk.
            double sway = (k * 1.6) * Wave(t, 1, stalk * 0.2 + k * 0.05);
            c.Disc(base + sway, Height - 20 - k * 11, 7 - k * 0.4, {0.20, 0.70 - k * 0.02, 0.35});
        }
    }
    // A fish crossing once per loop, off screen at both ends so the loop is seamless.
    double fx = -50 + Wrap(t) * (Width + 100), fy = 95 + 8 * Wave(t, 2);
    // The tail is the rearmost point. As t nears 1, fx nears 290 and the tail ends near 242, just
    // past the width of 240, so a longer fish needs a wider margin in fx.
    c.Triangle(fx - 30, fy, fx - 48, fy - 14, fx - 48, fy + 14, {1.0, 0.55, 0.20});
    c.Box(fx - 34, fy - 16, fx + 22, fy + 16, {1.0, 0.62, 0.22}, 1, 16);
    c.Disc(fx + 10, fy - 4, 5, {1, 1, 1});
    c.Disc(fx + 11, fy - 4, 2.5, {0.1, 0.1, 0.2});
    // Bubbles rising, each on its own phase.
    for (int i = 0; i < 12; ++i) {
        // 0.083 is about a twelfth, which spreads the twelve bubbles evenly over the climb.
        double phase = i * 0.083;
        // Runs from 260 up to -20. The largest radius is 14, so a bubble is fully out of view when
        // it wraps.
        double y = Height + 20 - Wrap(t + phase) * (Height + 40);
        double x = 18 + (i * 37) % 210 + 7 * Wave(t, 3, phase);
        double r = 5 + (i % 4) * 3;
        c.Disc(x, y, r, {0.80, 0.97, 1.0}, 0.45);
        c.Disc(x - r * 0.35, y - r * 0.35, r * 0.3, {1, 1, 1}, 0.9);
    }
}

void RocketSocks(Canvas& c, double t) {
    c.VerticalGradient({0.10, 0.05, 0.28}, {0.30, 0.12, 0.45});
    // Stars stream past; one loop moves them one screen height.
    for (int i = 0; i < 40; ++i) {
        // 53 shares no factor with the width of 240, so the 40 stars all get different columns.
        double x = (i * 53) % Width + 0.5;
        double y = Wrap((i * 0.137) + t) * Height;
        // Opacity stays between 0.1 and 1.
        double twinkle = 0.55 + 0.45 * Wave(t, 4, i * 0.17);
        c.Disc(x, y, 1.2 + (i % 3) * 0.6, {1, 1, 0.9}, twinkle);
    }
    c.Disc(205, 205, 48, {0.95, 0.55, 0.75});
    c.Disc(190, 195, 10, {0.85, 0.42, 0.65});
    c.Disc(222, 222, 7, {0.85, 0.42, 0.65});
    // Every part of the rocket is placed relative to cx and top, so the whole ship drifts as one.
    const double cx = 110 + 6 * Wave(t, 1), top = 40 + 8 * Wave(t, 2);
    // Flame under the body, flickering.
    double flame = 36 + 10 * Wave(t, 8);
    // The flame starts at top + 118, two pixels above the bottom of the body, which is painted
    // later and hides the seam.
    c.Triangle(cx - 18, top + 118, cx + 18, top + 118, cx, top + 118 + flame, {1.0, 0.55, 0.1});
    c.Triangle(cx - 10, top + 118, cx + 10, top + 118, cx, top + 108 + flame * 0.7, {1.0, 0.92, 0.35});
    // Fins shaped like two striped socks.
    for (int side = -1; side <= 1; side += 2) {
        double x0 = cx + side * 26;
        // For side = -1 the outward offset is negative, so min and max put the left edge first:
        // the box spans cx - 42 to cx - 26.
        c.Box(std::min(x0, x0 + side * 16), top + 70, std::max(x0, x0 + side * 16), top + 112,
              {0.98, 0.98, 1.0}, 1, 5);
        c.Box(std::min(x0, x0 + side * 16), top + 82, std::max(x0, x0 + side * 16), top + 90,
              {0.35, 0.85, 0.55});
        // The foot reaches 26 pixels outward against 16 for the leg, which makes the toe.
        c.Box(std::min(x0 + side * 8, x0 + side * 26), top + 100, std::max(x0 + side * 8, x0 + side * 26),
              top + 114, {0.98, 0.98, 1.0}, 1, 6);
    }
    c.Box(cx - 26, top + 20, cx + 26, top + 120, {0.96, 0.96, 1.0}, 1, 22);
    c.Triangle(cx - 25, top + 30, cx + 25, top + 30, cx, top - 18, {0.93, 0.25, 0.35});
    c.Disc(cx, top + 60, 14, {0.55, 0.55, 0.65});
    c.Disc(cx, top + 60, 11, {0.35, 0.75, 1.0});
    c.Disc(cx - 4, top + 56, 4, {1, 1, 1}, 0.8);
}

void PancakeTower(Canvas& c, double t) {
    c.VerticalGradient({1.0, 0.86, 0.62}, {0.98, 0.56, 0.36});
    // Checked tablecloth.
    for (int x = 0; x < Width; x += 24)
        for (int y = 190; y < Height; y += 12)
            if (((x / 24) + (y / 12)) % 2 == 0) c.Box(x, y, x + 24, y + 12, {1, 1, 1}, 0.45);
    c.Box(40, 178, 200, 196, {0.95, 0.95, 0.98}, 1, 9);
    const int layers = 7;
    double top = 178;
    for (int i = 0; i < layers; ++i) {
        // The sway grows with height: the bottom layer stands still and the top one (i = 6) moves
        // up to 3 pixels.
        double wobble = 3.5 * Wave(t, 1, i * 0.11) * (i / double(layers));
        // Layers are 19 pixels thick but only 17 apart, so each overlaps the one below by two and
        // no gap shows.
        double y1 = 180 - i * 17, y0 = y1 - 19;
        c.Box(55 + wobble, y0, 185 + wobble, y1, {0.72, 0.42, 0.16}, 1, 9);
        c.Box(57 + wobble, y0, 183 + wobble, y1 - 5, {0.93, 0.68, 0.32}, 1, 8);
        top = y0;
    }
    // Syrup over the top with one drip sliding down per loop.
    double wobbleTop = 3.5 * Wave(t, 1, (layers - 1) * 0.11);
    // The syrup and butter use the phase of the top layer, so they lean together with it.
    c.Box(70 + wobbleTop, top - 2, 170 + wobbleTop, top + 9, {0.55, 0.25, 0.05}, 0.9, 6);
    double drip = Wrap(t) * 90;
    c.Box(150 + wobbleTop, top + 4, 158 + wobbleTop, top + 10 + drip * 0.6, {0.55, 0.25, 0.05}, 0.85, 4);
    c.Disc(154 + wobbleTop, top + 12 + drip * 0.6, 5 + drip * 0.02, {0.55, 0.25, 0.05}, 0.85);
    // The butter hops twice per loop and squashes when it lands.
    double hop = std::abs(Wave(t, 2));
    // The sixth power limits the squash to the moment of contact: 0.75 at hop = 0, but already
    // about 0.996 at hop = 0.5.
    double squash = 1 - 0.25 * std::pow(1 - hop, 6);
    // Width grows as height shrinks, so the area stays 540: 30 by 18 in the air, 40 by 13.5 on
    // landing.
    double bw = 30 / squash, bh = 18 * squash;
    double by = top - 2 - hop * 34;
    c.Box(120 + wobbleTop - bw / 2, by - bh, 120 + wobbleTop + bw / 2, by, {1.0, 0.93, 0.45}, 1, 4);
    c.Box(120 + wobbleTop - bw / 2 + 3, by - bh + 2, 120 + wobbleTop, by - bh + 6, {1, 1, 0.85}, 0.8, 2);
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<Scene>& Scenes() {
    static const std::vector<Scene> scenes = {
        {"bubble_garden", "Bubble Garden", BubbleGarden},
        {"rocket_socks", "Rocket Socks", RocketSocks},
        {"pancake_tower", "Pancake Tower", PancakeTower},
    };
    return scenes;
}

} // namespace PromoSample
