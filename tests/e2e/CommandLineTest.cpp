// The bot's and the report's command line: bad values stop at once, an unwritable report fails the run.
#include "E2eSupport.h"

TEST(AutoplayCommandLine, BadValuesAreOneLineErrorsWithStatusTwo) {
    E2e::TempFolder t("cli");
    const std::vector<std::vector<std::string>> cases = {
        {"--autoplay", "many"},
        {"--autoplay", "-1"},
        {"--autoplay", "12345678"},
        {"--autoplay", ""},
        {"--screenshot-dir", t / "shots"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--headless", "--frames", "1", "--data-dir", t / "data"});
        E2e::Run r = E2e::RunGame(all, t / "cli.log", 60);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args[1] << ":\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

TEST(AutoplayCommandLine, AReportThatCannotBeWrittenFailsTheRunAfterSaving) {
    E2e::TempFolder t("cli-report");
    E2e::Run r = E2e::RunGame({"--headless", "--frames", "30", "--data-dir", t / "data", "--report",
                               t / "no-such-folder/report.json"},
                              t / "run.log");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("report"), std::string::npos) << r.output;
    EXPECT_TRUE(E2e::fs::exists(t.Path() / "data" / "plushko.es3")) << "the quit handlers ran first";
}
