// The command line and tools/play: bad values and unwritable outputs stop at once, with one line.
#include "E2eSupport.h"

#include <cstdio>

// Besides malformed and out-of-range values, the list holds two options given without --autoplay:
// --screenshot-dir, and --video-accept with 50. The same option appears again with --autoplay 1,
// so there the value itself is what gets refused.
TEST(AutoplayCommandLine, BadValuesAreOneLineErrorsWithStatusTwo) {
    E2e::TempFolder t("cli");
    const std::vector<std::vector<std::string>> cases = {
        {"--autoplay", "many"},
        {"--autoplay", "-1"},
        {"--autoplay", "12345678"},
        {"--autoplay", ""},
        {"--screenshot-dir", t / "shots"},
        {"--video-accept", "50"},
        {"--autoplay", "1", "--video-accept", "101"},
        {"--autoplay", "1", "--video-accept", "half"},
        {"--autoplay", "1", "--video-accept", "-5"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> all = args;
        // The shared arguments keep a wrongly accepted case short: it would run a single headless
        // frame and fail on the status.
        all.insert(all.end(), {"--headless", "--frames", "1", "--data-dir", t / "data"});
        E2e::Run r = E2e::RunGame(all, t / "cli.log", 60);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args.back() << ":\n" << r.output;
        // Exactly one newline means that a usage text or a second message after the error fails
        // the test.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

// Folders cannot be created under /proc even by root, so the path stays unwritable whichever user
// runs the test. The absent data folder is the evidence that the refusal came before the game
// touched the disk.
TEST(AutoplayCommandLine, AReportThatCannotBeWrittenIsRefusedBeforeTheRun) {
    E2e::TempFolder t("cli-report");
    E2e::Run r = E2e::RunGame({"--headless", "--frames", "30", "--data-dir", t / "data", "--report",
                               "/proc/plushko-no-such-folder/report.json"},
                              t / "run.log");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find("--report"), std::string::npos) << r.output;
    EXPECT_FALSE(E2e::fs::exists(t.Path() / "data")) << "refused before anything ran";
}

TEST(PlayScript, WithoutADisplayItSaysHowToGetOneInsteadOfOpeningAWindow) {
    // Both display variables are removed so the result is the same on a desktop. popen captures
    // standard output alone, so 2>&1 is needed to see messages sent to standard error.
    const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY bash ") + PLUSHKO_SOURCE_DIR +
                            "/tools/play --seconds 5 2>&1";
    std::FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    // The pipe is read to its end before closing, so the script is never cut off while still
    // writing.
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    // The suggested commands must repeat the caller's own arguments, here --seconds 5, so they can
    // be pasted as they are.
    EXPECT_NE(out.find("xvfb-run -a tools/play --seconds 5"), std::string::npos) << out;
    EXPECT_NE(out.find("tools/play --headless --seconds 5"), std::string::npos) << out;
}

TEST(AutoplayCommandLine, DevRunsAsADevelopmentBuildWithItsExtraLogLines) {
    E2e::TempFolder t("cli-dev");
    E2e::Run dev =
        E2e::RunGame({"--headless", "--frames", "5", "--dev", "--data-dir", t / "data"}, t / "dev.log");
    EXPECT_EQ(dev.status, 0) << dev.output;
    EXPECT_NE(dev.output.find("Device language is "), std::string::npos) << dev.output;
    // The plain run is given -v and the dev run is not, which shows that the language line depends
    // on --dev and not on verbosity.
    E2e::Run plain =
        E2e::RunGame({"--headless", "--frames", "5", "-v", "--data-dir", t / "data"}, t / "plain.log");
    EXPECT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(plain.output.find("Device language is "), std::string::npos) << plain.output;
}
