#pragma once
// PNG screenshots of the rendered frame, with or without a display.
#include <string>

namespace Engine {

class Screenshot {
public:
    // Writes the current frame: the frame rendered during this frame's render step when there is
    // one, otherwise one rendered now from the scene as it stands. False (logged) on failure.
    static bool WritePng(const std::string& path);
    // Writes the frame rendered at the next render step (the normal place in the frame order).
    static void Request(const std::string& path);
    static bool HasPending();
};

} // namespace Engine
