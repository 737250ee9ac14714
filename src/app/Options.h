#pragma once
// The game binary's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Clock.h"

namespace Plushko::App {

struct Options {
    bool headless = false;
    std::string dataDir; // empty: the XDG data folder
    std::optional<uint64_t> seed;
    float dt = 1.f / 60.f; // the fixed frame step of a headless run
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    std::optional<Engine::Clock::TimePoint> clock;
    std::string screenshot;
    std::string content;
    std::string scene =
        "game"; // "game" or "showcase"                 // empty: the content file in the assets
    std::string report;
    std::string screenshotDir; // with --autoplay: a PNG of each screen the bot meets
    std::optional<int> autoplay;
    bool verbose = false;
    std::string remoteConfig; // the remote values' document; empty: the content file's
    std::string probe;        // the connection probe's address; empty: the content file's
};

// Either the options or the exit status to leave with (0 after --help, 2 after a bad value).
using ParseResult = std::variant<Options, int>;
ParseResult ParseOptions(int argc, const char* const* argv);

} // namespace Plushko::App
