#pragma once
// How wide the view is: toys drift and the claw steers between the screen's edges.

namespace Plushko {

class GetScreenBorder {
public:
    // Half the visible width at the plane of world depth z (positive); 0 without a main camera.
    static float GetScreenBorderAt(float z);
};

} // namespace Plushko
