#include "engine/core/Screen.h"

#include <algorithm>

#include "engine/core/Application.h"

namespace Engine {

namespace {
constexpr int DefaultWidth = 1080;
constexpr int DefaultHeight = 1920;
int gScreenWidth = DefaultWidth;
int gScreenHeight = DefaultHeight;
ProcessReset gResetScreen([] {
    gScreenWidth = DefaultWidth;
    gScreenHeight = DefaultHeight;
});
} // namespace
int Screen::Width() {
    return gScreenWidth;
}
int Screen::Height() {
    return gScreenHeight;
}
void Screen::SetSize(int width, int height) {
    gScreenWidth = std::max(1, width);
    gScreenHeight = std::max(1, height);
}

} // namespace Engine
