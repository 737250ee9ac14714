#pragma once
// Process-wide haptic feedback behind one enable flag. On the desktop, in a window, it rumbles the
// first connected game controller; headless, or without a controller, it only records what was
// asked for, so tests and reports can see it.
#include <cstddef>
#include <vector>

namespace Engine {

enum class HapticType { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

class Haptics {
public:
    static constexpr size_t HistoryLimit = 64;

    // On by default; off makes Play do nothing at all.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    static void Play(HapticType type);

    // The haptics played while enabled, oldest first (at most HistoryLimit), and how many in all.
    static const std::vector<HapticType>& History();
    static size_t PlayedCount();
    // A controller is open and rumbling is possible.
    static bool HasController();

    // Closes the controller and the SDL subsystem opened for it; Play opens them again when needed.
    static void Shutdown();
};

} // namespace Engine
