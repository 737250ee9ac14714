#pragma once
// An RGB canvas the scenes draw on and the MPEG-4 encoder that turns its frames into an .mp4 file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace PromoSample {

struct Rgb {
    double r = 0, g = 0, b = 0; // 0..1
};

Rgb Mix(Rgb a, Rgb b, double t);

class Canvas {
public:
    Canvas(int width, int height) : _width(width), _height(height), _pixels(size_t(width) * height * 3) {}
    int Width() const { return _width; }
    int Height() const { return _height; }
    const uint8_t* Data() const { return _pixels.data(); }

    // Top to bottom from `top` to `bottom`.
    void VerticalGradient(Rgb top, Rgb bottom);
    // Soft-edged shapes in pixel coordinates (origin top left), blended with `alpha`.
    void Disc(double cx, double cy, double radius, Rgb color, double alpha = 1);
    void Box(double x0, double y0, double x1, double y1, Rgb color, double alpha = 1, double corner = 0);
    void Triangle(double ax, double ay, double bx, double by, double cx, double cy, Rgb color,
                  double alpha = 1);

private:
    void Blend(int x, int y, Rgb color, double alpha);
    int _width;
    int _height;
    std::vector<uint8_t> _pixels;
};

// Encodes `frames` frames at `fps`; `draw(frame)` paints the canvas before each one is taken.
bool Encode(const std::string& path, int frames, int fps, Canvas& canvas,
            const std::function<void(int)>& draw, std::string& error);

} // namespace PromoSample
