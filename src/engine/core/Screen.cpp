#include "engine/core/Screen.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

namespace {
// The runtime's drawable size; portrait full HD until a window or the options say otherwise.
struct ScreenState : RuntimeState {
    int width = 1080;
    int height = 1920;
};
} // namespace

int Screen::Width() {
    return Runtime::State<ScreenState>().width;
}
int Screen::Height() {
    return Runtime::State<ScreenState>().height;
}
void Screen::SetSize(int width, int height) {
    ScreenState& s = Runtime::State<ScreenState>();
    s.width = std::max(1, width);
    s.height = std::max(1, height);
}

} // namespace Engine
