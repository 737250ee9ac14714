/*
 * Turns the command line into an Options value or an exit status. CLI11 fills plain flags and
 * texts, while numbers, sizes and other formatted values arrive as text and are checked by hand,
 * so that a refusal can name the option and what it accepts. A refused value prints a line to
 * stderr and ends with 2; --help prints to stdout and ends with 0. The order of checks matters:
 * --autoplay is read before the options that need it, and the output paths are probed late,
 * because probing may create folders. NetworkEnabled then answers from the finished Options.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "sdk/attribution/Attribution.h"

#include "engine/net/UrlPolicy.h"

namespace Plushko::App {
namespace {

namespace fs = std::filesystem;

// Why nothing can be written into `folder`, or empty when something can. A missing folder is made
// now (the run would make it anyway); the probe file is removed at once.
std::string UnwritableFolder(const fs::path& folder) {
    std::error_code ec;
    // The error_code overloads do not throw; a query that fails reads as false and leaves the
    // verdict to the steps below.
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return "it is not a folder";
    // create_directories also returns false when there was nothing to make, so a false result
    // counts as a failure only together with an error in ec.
    if (!fs::exists(folder, ec) && !fs::create_directories(folder, ec) && ec) return ec.message();
    // mkstemp overwrites the six X in place, so it needs a writable buffer, and afterwards probe
    // holds the real name for unlink. Creating a file asks the system itself, which covers a
    // read-only mount as well as permission bits, and the unique name cannot hit a file already
    // there.
    std::string probe = (folder / ".plushko-write-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// Why `file` could not be written, or empty when it can; an existing file is left as it is.
std::string UnwritableFile(const fs::path& file) {
    std::error_code ec;
    // A path such as "shots/" has an empty filename, so a trailing slash is refused even when no
    // such folder exists yet.
    if (file.filename().empty() || fs::is_directory(file, ec)) return "it is a folder";
    // A missing folder on the way is made, as --screenshot-dir and --data-dir are.
    if (fs::path parent = file.parent_path(); !parent.empty() && !fs::exists(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec) return "its folder cannot be made: " + ec.message();
    }
    // Remembered before the open, because the open may create the file; the answer picks the flags
    // and decides whether the probe is removed again.
    const bool existed = fs::exists(file, ec);
    // A pipe or a device is no place for the file: the report would be renamed over it, a screenshot
    // written into a pipe could block the quit, and even opening one to probe it could block.
    if (existed && !fs::is_regular_file(file, ec)) return "it is not a regular file";
    // For an existing file, O_APPEND without O_TRUNC keeps its content, and O_NONBLOCK keeps the
    // open from waiting should a pipe have taken its place since the check. For a new one, O_EXCL
    // fails if somebody else made the file meanwhile, so the unlink below removes a file that this
    // probe created.
    const int fd = ::open(file.c_str(),
                          existed ? (O_WRONLY | O_APPEND | O_NONBLOCK) : (O_WRONLY | O_CREAT | O_EXCL), 0644);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    if (!existed) ::unlink(file.c_str());
    return {};
}

// The smallest --dt, in seconds. The error message in ParseOptions spells this bound out as text,
// so the two have to change together.
constexpr double MinDt = 1e-4;

} // namespace

// Splits at the first x of either case: "1280x720" gives 1280 and 720. A second x stays in the
// height, so "1280x720x2" leaves "720x2", which fails the digit test.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    auto side = [](const std::string& part) -> std::optional<int> {
        // The digit test refuses signs, spaces and fractions. With at most five digits the value
        // is 99999 or less, so stoi cannot overflow and throw; the range test then has the last
        // word.
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const int value = std::stoi(part);
        if (value < MinSizeSide || value > MaxSizeSide) return std::nullopt;
        return value;
    };
    auto w = side(text.substr(0, x));
    // With the x as the last character, x + 1 equals the length, which substr allows; it yields an
    // empty side and so a refusal.
    auto h = side(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

ParseResult ParseOptions(int argc, const char* const* argv) {
    CLI::App cli{"Plushko: a claw-machine arcade game.", "plushko"};
    // CLI11 keeps references to these variables and writes to them during parse, so they must
    // outlive that call. The option pointers taken below belong to cli and serve to ask count(),
    // which tells "given" from "left out".
    Options o;
    std::string clock;
    std::string dt;
    std::string seed;
    std::string autoplay;
    std::string network;
    std::string framesText;
    std::string secondsText;
    cli.add_flag("--headless", o.headless, "Run without a window or audio device, with a fixed frame step");
    cli.add_option("--data-dir", o.dataDir,
                   "Folder for the save file and downloads (default: XDG data home)");
    cli.add_option("--seed", seed, "Seed of the program's one random source, for repeatable runs");
    cli.add_option("--dt", dt, "Frame step in seconds of a headless run (default 1/60)");
    // Bound to a text, so type_name is set by hand to let --help still show that a number is
    // wanted.
    auto* frames = cli.add_option("--frames", framesText, "Quit after this many frames")->type_name("UINT");
    auto* seconds = cli.add_option("--seconds", secondsText,
                                   "Quit after this many seconds of run time (simulated when headless)")
                        ->type_name("FLOAT");
    // Giving both limits is a parse error, which ends in the ParseError branch below with status
    // 2.
    frames->excludes(seconds);
    cli.add_option("--clock", clock, "Start the game's UTC clock at this instant (YYYY-MM-DDTHH:MM:SSZ)");
    cli.add_option("--content", o.content,
                   "Read the game's content (toys, shaft, bonuses) from this JSON file");
    cli.add_option(
           "--scene", o.scene,
           "What to run: the game, a showcase of everything the engine draws, or the service test screen")
        ->check(CLI::IsMember({"game", "showcase", "services"}));
    cli.add_option("--screenshot", o.screenshot,
                   "At the end of the run, write the last frame to this PNG file");
    auto* autoplayOption =
        cli.add_option("--autoplay", autoplay,
                       "Let a bot play this many dives, then quit (headless: runs until they are done)");
    std::string videoAccept;
    auto* videoAcceptOption = cli.add_option(
        "--video-accept", videoAccept,
        "With --autoplay, the percentage (0 to 100) of video offers the bot accepts, each decided by a "
        "draw from --seed (default: every offer it can, but every third finish plainly)");
    cli.add_option("--report", o.report, "At exit, write the run's figures to this JSON file");
    cli.add_option(
        "--screenshot-dir", o.screenshotDir,
        "With --autoplay, write a PNG of each screen the first time the bot meets it into this folder");
    cli.add_option("--remote-config", o.remoteConfig,
                   "Fetch the remote values from this address (https; plain http only to 127.0.0.1)");
    cli.add_option(
        "--probe", o.probe,
        "Probe the connection (and ask for ads) at this address (https; plain http only to 127.0.0.1)");
    auto* networkOption = cli.add_option(
        "--network", network,
        "on or off: whether the run may use the network (default: on in a window; headless, only when "
        "an address is named)");
    cli.add_option("--cloud-dir", o.cloudDir,
                   "Folder of the game-services cloud (saved games); two data folders sharing one act "
                   "as two devices of one player (default: 'cloud' in the data folder)");
    std::string size;
    auto* sizeOption = cli.add_option("--size", size,
                                      "The window's drawable size in pixels, and the picture size of a "
                                      "headless run, e.g. 1280x720 (default: a portrait 9:16)");
    std::string deepLink;
    auto* deepLinkOption = cli.add_option(
        "--deep-link", deepLink,
        "The install's deferred deep link, e.g. \"ad_network=net&campaign_id=42&is_first_session=true\"");
    cli.add_flag("-v,--verbose", o.verbose,
                 "Print information lines of the log, not only warnings and errors");
    cli.add_flag("--dev", o.dev,
                 "Run as a development build: its extra log lines (language, sound handles) are written; "
                 "implies -v");
    try {
        // CallForHelp derives from ParseError, so its handler has to stand first; in the other
        // order --help would be printed as an error and end with 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        // CLI11 messages can span lines; the first one is kept so that the error stays a single
        // line with the hint at its end.
        std::string what = e.what();
        if (auto nl = what.find('\n'); nl != std::string::npos) what = what.substr(0, nl);
        std::fprintf(stderr, "plushko: %s (see --help)\n", what.c_str());
        return 2;
    }
    // An option given an empty text must not quietly mean "not given" (no limit, no clock).
    for (const CLI::Option* option : cli.get_options()) {
        // A minimum of 0 expected values marks a flag, which needs no text. Past this loop a given
        // option has a non-empty text, which is why seed, dt and clock can be tested with empty()
        // below instead of count().
        if (option->get_expected_min() == 0 || option->count() == 0) continue;
        for (const std::string& value : option->results())
            if (value.empty()) {
                std::fprintf(stderr, "plushko: %s needs a value\n", option->get_name().c_str());
                return 2;
            }
    }
    if (deepLinkOption->count() > 0) {
        std::string why;
        o.deepLink = Sdk::Attribution::AttributionSdk::ParseQuery(deepLink, why);
        if (!o.deepLink) {
            std::fprintf(stderr, "plushko: --deep-link must be key=value pairs joined by '&': %s\n",
                         why.c_str());
            return 2;
        }
    }
    if (sizeOption->count() > 0) {
        o.size = ParseSize(size);
        if (!o.size) {
            std::fprintf(stderr,
                         "plushko: --size must be WIDTHxHEIGHT in pixels, each from %d to %d, not '%s'\n",
                         MinSizeSide, MaxSizeSide, size.c_str());
            return 2;
        }
    }
    if (!seed.empty()) {
        // The largest 64-bit value has 20 digits, but so has 99999999999999999999, which is too
        // big; strtoull reports that through ERANGE. errno is cleared first because a successful
        // call leaves an old value in place. The digit test is needed too, since strtoull would
        // accept "-1" and wrap it to a huge number.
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
        // Seven digits end at 9999999, which fits an int, so stoi cannot throw. 0 is accepted and
        // still sets the optional, so zero dives differs from no --autoplay.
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
    if (videoAcceptOption->count() > 0) {
        char* end = nullptr;
        const double value = std::strtod(videoAccept.c_str(), &end);
        // A character left at end refuses texts such as "50%". isfinite is needed for "nan",
        // because comparisons with NaN are false and both range tests would let it through.
        if (videoAccept.empty() || !end || *end != '\0' || !std::isfinite(value) || value < 0 ||
            value > 100) {
            std::fprintf(stderr, "plushko: --video-accept must be a percentage from 0 to 100, not '%s'\n",
                         videoAccept.c_str());
            return 2;
        }
        // Relies on o.autoplay, so this block has to stay below the one that reads --autoplay.
        if (!o.autoplay) {
            std::fprintf(stderr, "plushko: --video-accept needs --autoplay\n");
            return 2;
        }
        o.videoAccept = value;
    }
    if (networkOption->count() > 0) {
        if (network != "on" && network != "off") {
            std::fprintf(stderr, "plushko: --network must be on or off, not '%s'\n", network.c_str());
            return 2;
        }
        o.network = network == "on";
    }
    if (frames->count() > 0) {
        // Read as text: a number type would take "-5" as a huge count and run all but forever.
        bool digits = !framesText.empty() && framesText.size() <= 19 &&
                      framesText.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) {
            std::fprintf(stderr, "plushko: --frames must be a whole number of frames from 0 up, not '%s'\n",
                         framesText.c_str());
            return 2;
        }
        // Nineteen digits reach at most 9999999999999999999, which is below 2^64, so the
        // conversion cannot go out of range.
        o.frames = std::stoull(framesText);
    }
    if (!o.screenshotDir.empty() && !o.autoplay) {
        std::fprintf(stderr, "plushko: --screenshot-dir needs --autoplay\n");
        return 2;
    }
    // The pairs hold pointers to the parsed addresses, so both options pass the same policy check;
    // an empty address means the option was not given.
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
        // Below a tenth of a millisecond the run's clock would barely move (or not at all as a float).
        if (!end || *end != '\0' || !std::isfinite(value) || value < MinDt || value > 1) {
            std::fprintf(stderr, "plushko: --dt must be a number of seconds from 0.0001 to 1, not '%s'\n",
                         dt.c_str());
            return 2;
        }
        // The range was tested on the double, before this narrowing to float.
        o.dt = static_cast<float>(value);
    }
    if (seconds->count() > 0) {
        char* end = nullptr;
        const double value = std::strtod(secondsText.c_str(), &end);
        // strtod skips leading white space, so " 5" would pass without the isspace test. The cast
        // to unsigned char is required because isspace is undefined for negative char values.
        if (secondsText.empty() || !end || *end != '\0' || !std::isfinite(value) || value < 0 ||
            std::isspace(static_cast<unsigned char>(secondsText[0]))) {
            std::fprintf(stderr, "plushko: --seconds must be a number of seconds from 0 up, not '%s'\n",
                         secondsText.c_str());
            return 2;
        }
        o.seconds = value;
    }
    // Output paths are checked now, so a long run does not end in a file that cannot be written.
    const std::pair<const char*, const std::string*> files[] = {{"--screenshot", &o.screenshot},
                                                                {"--report", &o.report}};
    // Comes after the checks above because UnwritableFile may create folders: a command line
    // refused by one of them leaves the disk as it was.
    for (auto& [name, path] : files) {
        if (path->empty()) continue;
        if (std::string why = UnwritableFile(*path); !why.empty()) {
            std::fprintf(stderr, "plushko: %s '%s' cannot be written: %s\n", name, path->c_str(),
                         why.c_str());
            return 2;
        }
    }
    if (!o.screenshotDir.empty()) {
        if (std::string why = UnwritableFolder(o.screenshotDir); !why.empty()) {
            std::fprintf(stderr, "plushko: --screenshot-dir '%s' cannot be written: %s\n",
                         o.screenshotDir.c_str(), why.c_str());
            return 2;
        }
    }
    // GameRun passes verbose to the console sink, so --dev raises it here to make its extra lines
    // visible.
    if (o.dev) o.verbose = true;
    // A note and not a refusal: the run goes on with the step stored but without effect in a
    // window.
    if (!dt.empty() && !o.headless)
        std::fprintf(stderr, "plushko: note: --dt sets the frame step of headless runs only; a window runs "
                             "at the display's pace\n");
    if (!clock.empty()) {
        o.clock = Engine::Clock::ParseIso8601(clock);
        if (!o.clock) {
            std::fprintf(stderr,
                         "plushko: --clock must be an ISO-8601 UTC instant from 1700-01-01T00:00:00Z to "
                         "2200-01-01T00:00:00Z such as 2026-12-23T10:00:00Z, not '%s'\n",
                         clock.c_str());
            return 2;
        }
    }
    return o;
}

// An explicit --network wins in both directions, even over a named address: --headless alone gives
// false, --headless with --probe gives true, and adding --network off makes it false again.
bool NetworkEnabled(const Options& options) {
    if (options.network) return *options.network;
    return !options.headless || !options.probe.empty() || !options.remoteConfig.empty();
}

} // namespace Plushko::App
