#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/net/UrlPolicy.h"

namespace Plushko::App {

ParseResult ParseOptions(int argc, const char* const* argv) {
    CLI::App cli{"Plushko: a claw-machine arcade game.", "plushko"};
    Options o;
    std::string clock;
    std::string dt;
    std::string seed;
    std::string autoplay;
    cli.add_flag("--headless", o.headless, "Run without a window or audio device, with a fixed frame step");
    cli.add_option("--data-dir", o.dataDir,
                   "Folder for the save file and downloads (default: XDG data home)");
    cli.add_option("--seed", seed, "Seed of the program's one random source, for repeatable runs");
    cli.add_option("--dt", dt, "Frame step in seconds of a headless run (default 1/60)");
    auto* frames = cli.add_option("--frames", o.frames, "Quit after this many frames");
    auto* seconds = cli.add_option("--seconds", o.seconds,
                                   "Quit after this many seconds of run time (simulated when headless)");
    frames->excludes(seconds);
    cli.add_option("--clock", clock, "Start the game's UTC clock at this instant (YYYY-MM-DDTHH:MM:SSZ)");
    cli.add_option("--content", o.content,
                   "Read the game's content (toys, shaft, bonuses) from this JSON file");
    cli.add_option("--scene", o.scene, "What to run: the game, or a showcase of everything the engine draws")
        ->check(CLI::IsMember({"game", "showcase"}));
    cli.add_option("--screenshot", o.screenshot,
                   "At the end of the run, write the last frame to this PNG file");
    auto* autoplayOption =
        cli.add_option("--autoplay", autoplay,
                       "Let a bot play this many dives, then quit (headless: runs until they are done)");
    cli.add_option("--report", o.report, "At exit, write the run's figures to this JSON file");
    cli.add_option(
        "--screenshot-dir", o.screenshotDir,
        "With --autoplay, write a PNG of each screen the first time the bot meets it into this folder");
    cli.add_option("--remote-config", o.remoteConfig,
                   "Fetch the remote values from this address (https; plain http only to 127.0.0.1)");
    cli.add_option("--probe", o.probe,
                   "Probe the connection (and ask for ads) at this address (https; plain http only to 127.0.0.1)");
    cli.add_flag("-v,--verbose", o.verbose,
                 "Print information lines of the log, not only warnings and errors");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        if (auto nl = what.find('\n'); nl != std::string::npos) what = what.substr(0, nl);
        std::fprintf(stderr, "plushko: %s (see --help)\n", what.c_str());
        return 2;
    }
    if (!seed.empty()) {
        bool digits = seed.size() <= 20 && seed.find_first_not_of("0123456789") == std::string::npos;
        errno = 0;
        unsigned long long value = digits ? std::strtoull(seed.c_str(), nullptr, 10) : 0;
        if (!digits || errno == ERANGE) {
            std::fprintf(stderr,
                         "plushko: --seed must be a whole number from 0 to 18446744073709551615, not '%s'\n",
                         seed.c_str());
            return 2;
        }
        o.seed = value;
    }
    if (autoplayOption->count() > 0) {
        bool digits = !autoplay.empty() && autoplay.size() <= 7 &&
                      autoplay.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) {
            std::fprintf(stderr,
                         "plushko: --autoplay must be a whole number of dives from 0 to 9999999, not '%s'\n",
                         autoplay.c_str());
            return 2;
        }
        o.autoplay = std::stoi(autoplay);
    }
    if (!o.screenshotDir.empty() && !o.autoplay) {
        std::fprintf(stderr, "plushko: --screenshot-dir needs --autoplay\n");
        return 2;
    }
    for (auto [name, url] : {std::pair{"--remote-config", &o.remoteConfig}, std::pair{"--probe", &o.probe}}) {
        std::string why;
        if (!url->empty() && !Engine::UrlPolicy::IsAllowed(*url, &why)) {
            std::fprintf(stderr, "plushko: %s '%s': %s\n", name, url->c_str(), why.c_str());
            return 2;
        }
    }
    if (!dt.empty()) {
        char* end = nullptr;
        double value = std::strtod(dt.c_str(), &end);
        if (!end || *end != '\0' || !std::isfinite(value) || value <= 0 || value > 1) {
            std::fprintf(stderr,
                         "plushko: --dt must be a number of seconds above 0 and at most 1, not '%s'\n",
                         dt.c_str());
            return 2;
        }
        o.dt = static_cast<float>(value);
    }
    if (o.seconds && (!std::isfinite(*o.seconds) || *o.seconds < 0)) {
        std::fprintf(stderr, "plushko: --seconds must be a non-negative number\n");
        return 2;
    }
    if (!clock.empty()) {
        o.clock = Engine::Clock::ParseIso8601(clock);
        if (!o.clock) {
            std::fprintf(
                stderr,
                "plushko: --clock must be an ISO-8601 UTC instant such as 2026-12-23T10:00:00Z, not '%s'\n",
                clock.c_str());
            return 2;
        }
    }
    return o;
}

} // namespace Plushko::App
