// Who decides whether a run may touch the network: the option, the mode, and a named address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {
using Plushko::App::Options;

// Puts a program name in front, as argv has one. A failed parse marks the test as failed and
// returns default options, because a fatal assertion cannot be used in a function that returns a
// value.
Options Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "plushko");
    auto parsed = Plushko::App::ParseOptions(static_cast<int>(args.size()), args.data());
    EXPECT_TRUE(std::holds_alternative<Options>(parsed));
    return std::holds_alternative<Options>(parsed) ? std::get<Options>(parsed) : Options{};
}

// An explicit on or off beats everything, even a named address. Without it a windowed run may use
// the network, and a headless one may when an address is named.
TEST(NetworkOption, FollowsTheOptionThenTheModeThenANamedAddress) {
    struct Case {
        std::vector<const char*> args;
        const char* probe;
        bool expected;
    } cases[] = {
        {{}, "", true},
        {{"--headless"}, "", false},
        {{"--headless", "--network", "on"}, "", true},
        {{"--network", "off"}, "", false},
        {{"--headless"}, "http://127.0.0.1:9/", true},
        {{"--headless", "--network", "off"}, "http://127.0.0.1:9/", false},
    };
    for (const Case& c : cases) {
        Options o = Parse(c.args);
        o.probe = c.probe;
        EXPECT_EQ(Plushko::App::NetworkEnabled(o), c.expected) << c.args.size() << " args, probe " << c.probe;
    }
    // The remote config address counts as a named one just like the probe.
    Options named = Parse({"--headless"});
    named.remoteConfig = "http://127.0.0.1:9/config";
    EXPECT_TRUE(Plushko::App::NetworkEnabled(named));
}

} // namespace
