#pragma once

namespace Engine {

// The drawable size of the screen in pixels (the window, or the off-screen surface when headless).
class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    static float Aspect() { return Height() > 0 ? static_cast<float>(Width()) / Height() : 1.f; }
};

} // namespace Engine
