#pragma once
// The game binary's command line.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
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
    std::optional<double> videoAccept; // --video-accept: the bot's share of video offers taken, percent
    bool verbose = false;
    std::optional<bool> network; // --network on|off; unset: NetworkEnabled decides
    // Addresses named on the command line (--probe, --remote-config): naming one turns the network on.
    std::string probe;
    std::string remoteConfig;
    bool dev = false;     // a development build: its extra log lines are written (and shown)
    std::string cloudDir; // empty: "cloud" in the data folder
    // The install's deferred deep link, parsed from --deep-link "key=value&...".
    std::optional<std::map<std::string, std::string>> deepLink;
    // --size WxH: the window's drawable size, and the canvas of a headless run (unset: 1080x1920
    // headless, a portrait window fitted to the desktop).
    std::optional<std::pair<int, int>> size;
};

// "WxH" with both sides whole numbers within [MinSide, MaxSide]; nothing for anything else.
inline constexpr int MinSizeSide = 64;
inline constexpr int MaxSizeSide = 8192;
std::optional<std::pair<int, int>> ParseSize(const std::string& text);

// Whether the run may touch the network: --network when given; otherwise on in a window, and headless
// only when an address was named, so a headless run never waits on a host nobody asked for.
bool NetworkEnabled(const Options& options);

// Either the options or the exit status to leave with (0 after --help, 2 after a bad value).
using ParseResult = std::variant<Options, int>;
ParseResult ParseOptions(int argc, const char* const* argv);

} // namespace Plushko::App
