#pragma once
// The window's icon, painted from the game's own art: a plush bear on the machine's purple.
#include <cstdint>
#include <vector>

namespace Plushko::App {

// Straight-alpha RGBA bytes of a `size` x `size` picture, rows top first.
std::vector<uint8_t> PaintWindowIcon(int size);

} // namespace Plushko::App
