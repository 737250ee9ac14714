// The real binary as a subprocess: exit codes, one-line errors, graceful headless runs.
#include <gtest/gtest.h>

#include <time.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace {
// `status` is the exit code, or -1 when the command could not be started or did not exit normally;
// `out` holds stdout and stderr together.
struct RunResult {
    int status;
    std::string out;
};
// The arguments go through the shell unescaped, which is why a case can write '' to pass an empty
// value. A run cut off by `timeout` comes back as status 124, which no test expects.
RunResult RunBinary(const std::string& args) {
    // A wrongly accepted option must fail the test, not hang it.
    std::string cmd = "timeout 60 " + std::string(PLUSHKO_BINARY) + " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    // Reads to the end of the output before pclose, so the binary never stalls on a full pipe or
    // loses its reader.
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}
// Returns a path at which nothing exists: leftovers are removed and the folder is not made. Tests
// that check whether the binary created the folder depend on this. The process id keeps test
// processes running side by side apart.
std::string TempDir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("plushko-cli-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}
// Counts newline characters, so a result of 1 also means that the message ends its line.
size_t Lines(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}
} // namespace

TEST(CommandLine, HeadlessFramesExitsCleanlyAndMakesTheDataFolder) {
    auto dir = TempDir("frames");
    RunResult r = RunBinary("--headless --frames 120 --data-dir " + dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    std::filesystem::remove_all(dir);
}

// The start-up benchmark reads this stamp: it must be the end of the first frame, in the clock the
// benchmark started the process with, and written only when asked for.
TEST(CommandLine, FirstFrameStampIsWrittenWhenAskedFor) {
    auto dir = TempDir("stamp");
    // The stamp lies beside the data folder, not in it, so it has to be removed separately.
    const std::string stamp = dir + "-stamp";
    std::filesystem::remove(stamp);
    // CLOCK_MONOTONIC is shared by all processes of the system, so a time taken here can be
    // compared with one taken in the binary. The result is in nanoseconds: 12 s and 5 ns give
    // 12000000005.
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    RunResult quiet = RunBinary("--headless --frames 3 --data-dir " + dir);
    EXPECT_EQ(quiet.status, 0) << quiet.out;
    EXPECT_FALSE(std::filesystem::exists(stamp));

    // The binary inherits the variable through popen. It is unset right after the run so that
    // later tests in this process do not ask for a stamp as well.
    setenv("PLUSHKO_FIRST_FRAME_STAMP", stamp.c_str(), 1);
    const long long before = now();
    RunResult r = RunBinary("--headless --frames 3 --data-dir " + dir);
    const long long after = now();
    unsetenv("PLUSHKO_FIRST_FRAME_STAMP");
    EXPECT_EQ(r.status, 0) << r.out;
    // A missing or unreadable stamp leaves 0 or less than `before`, and the first comparison
    // fails.
    long long stamped = 0;
    std::ifstream(stamp) >> stamped;
    EXPECT_GT(stamped, before);
    EXPECT_LT(stamped, after);
    std::filesystem::remove(stamp);
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, BadValuesPrintOneLineAndExitTwo) {
    auto dir = TempDir("bad");
    // Each entry must be refused on its own account: malformed or empty values, wrong signs, a
    // date that does not exist (30 February), a frame count too large for 64 bits, two ends for
    // one run, and outputs below a regular file or in /proc, where no folder can be made. 1e-50 is
    // positive as a double but becomes 0 as a float.
    const char* cases[] = {
        "--frames abc",
        "--no-such-option",
        "--dt 0",
        "--dt nan",
        "--seconds -1",
        "--clock 2026-12-23",
        "--clock 2026-02-30T00:00:00Z",
        "--clock 2026-12-23T10:00:00+02:00",
        "--frames 1 --seconds 1",
        "--seed -5",
        "--seed 12x",
        "--remote-config http://example.com/rc.json",
        "--remote-config rc.json",
        "--probe ftp://127.0.0.1/",
        "--probe http://127.0.0.1@example.com/",
        "--network maybe",
        "--network ON",
        "--network",
        "--frames -5",
        "--frames +5",
        "--frames 5.5",
        "--frames 99999999999999999999",
        "--seconds -0.5",
        "--autoplay -1",
        "--dt -0.01",
        "--screenshot /proc/plushko/last.png",
        "--screenshot /tmp",
        "--report /proc/plushko/report.json",
        "--report /etc/passwd/report.json",
        "--autoplay 1 --screenshot-dir /proc/plushko-shots",
        "--autoplay 1 --screenshot-dir /etc/passwd",
        "--dt 1e-50",
        "--frames ''",
        "--seconds ''",
        "--clock ''",
        "--dt ''",
        "--clock 9999-12-31T23:59:59Z",
        "--clock 0001-01-01T00:00:00Z",
        "--clock 1699-12-31T23:59:59Z",
        "--clock 2200-01-01T00:00:01Z",
        "--size 1280",
        "--size 1280x",
        "--size x720",
        "--size 0x720",
        "--size 63x720",
        "--size 1280x8193",
        "--size -1280x720",
        "--size 1280x720x2",
        "--size 12.5x720",
        "--size ''",
    };
    for (const char* args : cases) {
        // The case goes last, so that the bare `--network` really has no value after it instead of
        // taking the next option for one.
        RunResult r = RunBinary(std::string("--headless --data-dir ") + dir + " " + args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
        EXPECT_EQ(Lines(r.out), 1u) << args << "\n" << r.out;
    }
    // Nothing was written for a bad command line.
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// A PNG's width and height, from its header chunk.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The 24 bytes are the 8-byte signature, the chunk's length and type, 4 bytes each, then width
    // and height. A missing file leaves them zero and gives 0x0, which matches no expected size.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // PNG numbers are big-endian: 00 00 05 00 is 5 * 256 = 1280. The cast comes before the shift
    // because a byte of 0x80 or more would overflow an int when shifted by 24.
    auto be = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
               uint32_t(header[at + 3]);
    };
    return {be(16), be(20)};
}

TEST(CommandLine, SizeSetsTheHeadlessPicture) {
    auto dir = TempDir("size");
    // The capital X must work like the small one, and the empty entry leaves `--size` out to check
    // the default. Every round writes the same shot.png; as the three sizes differ, a picture left
    // from the round before cannot pass.
    for (auto [arg, w, h] : {std::tuple{"1280x720", 1280u, 720u}, std::tuple{"400X880", 400u, 880u},
                             std::tuple{"", 1080u, 1920u}}) {
        const std::string shot = dir + "/shot.png";
        std::string args = "--headless --frames 3 --data-dir " + dir + " --screenshot " + shot;
        if (*arg) args += std::string(" --size ") + arg;
        RunResult r = RunBinary(args);
        ASSERT_EQ(r.status, 0) << args << "\n" << r.out;
        EXPECT_EQ(PngSize(shot), std::pair(w, h)) << args;
    }
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, AnUnwritableOutputIsRefusedBeforeTheRun) {
    auto dir = TempDir("late");
    // A run that would take minutes: the refusal must come at once, before any frame.
    RunResult r = RunBinary("--headless --frames 100000000 --data-dir " + dir + " --report /proc/" +
                            "plushko-missing/report.json");
    // Had the run started, `timeout` would have ended it with 124 instead of 2.
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(Lines(r.out), 1u) << r.out;
    EXPECT_NE(r.out.find("--report"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(CommandLine, AMissingOutputFolderIsMade) {
    auto dir = TempDir("outfolder");
    // Not even the common parent exists yet, so the folders have to be made several levels deep.
    RunResult r = RunBinary("--headless --frames 3 --data-dir " + dir + "/data --report " + dir +
                            "/out/report.json --screenshot " + dir + "/out/shots/last.png");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/report.json"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/shots/last.png"));
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, APipeOrADeviceIsNoPlaceForAnOutput) {
    auto dir = TempDir("pipe");
    std::filesystem::create_directories(dir);
    const std::string fifo = dir + "/report.json";
    // Opening a pipe for writing normally waits until someone reads it, and nobody reads this one.
    // A blocking check would therefore run into the timeout.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& args :
         {"--report " + fifo, "--screenshot " + fifo, std::string("--report /dev/null")}) {
        RunResult r = RunBinary("--headless --frames 1 --data-dir " + dir + "/data " + args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.out; // at once: the probe never blocks on the pipe
        EXPECT_EQ(Lines(r.out), 1u) << r.out;
    }
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, DtInAWindowSaysItAppliesOnlyHeadless) {
    auto dir = TempDir("dt");
    // With or without a display, the run ends after its two frames.
    RunResult r = RunBinary("--frames 2 --dt 0.05 --data-dir " + dir);
    EXPECT_NE(r.out.find("--dt sets the frame step of headless runs only"), std::string::npos) << r.out;
    r = RunBinary("--headless --frames 2 --dt 0.05 --data-dir " + dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("--dt"), std::string::npos) << r.out;
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, UncreatableDataFolderIsRefused) {
    // A regular file in the way of the folder.
    auto file = TempDir("file");
    {
        // TempDir only gives a free path, so the file is made here. Nothing can be created below a
        // regular file, whatever rights the user has.
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    RunResult r = RunBinary("--headless --frames 1 --data-dir " + file + "/sub");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.out), 1u) << r.out;
    std::filesystem::remove(file);
}

// A disk that takes no more bytes: the run must not claim success when its progress was lost.
TEST(CommandLine, ASaveThatCannotBeWrittenAtQuitExitsOne) {
    auto dir = TempDir("full");
    // The folder is made beforehand, so that only the writing of files is left to fail.
    std::filesystem::create_directories(dir);
    // With a file size limit of 0, writing to a file raises SIGXFSZ, which would kill the process.
    // Ignoring that signal turns it into a plain write error. Both the limit and the ignored
    // signal survive exec, so the binary inherits them; output to the pipe is not limited.
    const std::string cmd = "bash -c 'trap \"\" XFSZ; ulimit -f 0; exec timeout 60 " +
                            std::string(PLUSHKO_BINARY) + " --headless --frames 30 --data-dir " + dir +
                            "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    int st = pclose(p);
    ASSERT_TRUE(WIFEXITED(st)) << out;
    // 1 is the code for lost progress, as opposed to 2 for a refused command line.
    EXPECT_EQ(WEXITSTATUS(st), 1) << out;
    EXPECT_NE(out.find("could not be saved"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, HelpListsEveryOption) {
    RunResult r = RunBinary("--help");
    EXPECT_EQ(r.status, 0);
    // A new option has to be added to this list to be checked.
    for (const char* option : {"--headless", "--data-dir", "--seed", "--dt", "--frames", "--seconds",
                               "--clock", "--remote-config", "--probe", "--size"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// SIGINT and SIGTERM end a run that has no end of its own, with the quit handlers run and the save
// written.
TEST(CommandLine, SignalsQuitGracefullyAndTheSaveIsWritten) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        auto dir = TempDir("signal" + std::to_string(signal));
        // Forks directly instead of using RunBinary, so that `pid` is the binary itself, not a
        // shell or `timeout`, and the signal and exit status are its own.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            execl(PLUSHKO_BINARY, PLUSHKO_BINARY, "--headless", "--data-dir", dir.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only if exec fails. _exit leaves without running the test program's exit
            // handlers or flushing its copied buffers a second time.
            _exit(127);
        }
        // Whether the signal lands during start-up or in the frame loop, the run ends cleanly.
        auto save = std::filesystem::path(dir) / "plushko.es3";
        // Waits up to 30 s (600 times 50 ms) for the data folder, the first outside sign that the
        // binary is up; the fixed 3 s after it give the frame loop time to start.
        for (int i = 0; i < 600 && !std::filesystem::exists(dir); ++i)
            usleep(50'000);
        usleep(3'000'000);
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A process killed by the signal's default action has not exited normally, so this fails
        // unless the binary handles the signal itself.
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ASSERT_TRUE(std::filesystem::exists(save));
        std::FILE* f = std::fopen(save.c_str(), "r");
        ASSERT_NE(f, nullptr);
        // Only the first 4096 bytes are read, and the string is cut to what was there. The key
        // must appear in that part as plain text.
        std::string text(4096, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), f));
        std::fclose(f);
        EXPECT_NE(text.find("\"SyncedToCloud\""), std::string::npos) << text;
        std::filesystem::remove_all(dir);
    }
}

// A value that is no number names its option and the value, as every option's own message does.
TEST(CommandLine, AValueThatIsNoNumberNamesTheOptionAndTheValue) {
    auto dir = TempDir("nan");
    for (const char* option : {"--seconds", "--frames", "--dt", "--seed", "--autoplay"}) {
        RunResult r = RunBinary(std::string("--headless --data-dir ") + dir + " " + option + " abc");
        EXPECT_EQ(r.status, 2) << option << "\n" << r.out;
        // rfind with position 0 can match only at the very start, so this checks that the output
        // begins with, say, "plushko: --seconds must be ".
        EXPECT_EQ(r.out.rfind(std::string("plushko: ") + option + " must be ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("'abc'"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// Where no window can be seen the video library would open an invisible one and play on unseen.
TEST(CommandLine, WithoutADisplayAWindowedRunSaysSoInOneLineAndWritesNothing) {
    auto dir = TempDir("nodisplay");
    // SDL_VIDEODRIVER is cleared too, as it could force a driver that needs no display and so hide
    // the case under test.
    const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    RunResult r{-1, {}};
    std::FILE* p = ::popen(
        (env + "timeout 60 " + PLUSHKO_BINARY + " --frames 600 --data-dir " + dir + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p))
        r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    // A run that went on unseen would end with another code, after its 600 frames or at the
    // timeout.
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 2) << r.out;
    EXPECT_EQ(Lines(r.out), 1u) << r.out;
    EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// A headless run with no end of its own says so, and only then.
TEST(CommandLine, AHeadlessRunWithoutAnEndSaysItRunsUntilInterrupted) {
    auto dir = TempDir("endless");
    // timeout's SIGTERM is the interruption; the game quits gracefully on it.
    std::FILE* p = ::popen(
        ("timeout -s TERM 3 " + std::string(PLUSHKO_BINARY) + " --headless --data-dir " + dir + " 2>&1")
            .c_str(),
        "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    ::pclose(p);
    // The exit status is not looked at: `timeout` gives 124 whenever it had to send the signal.
    // That the quit was graceful shows in the save file checked next.
    EXPECT_NE(out.find("runs until interrupted"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "plushko.es3")) << out;
    // Each of these gives the run an end in its own way, so the notice must be absent. They reuse
    // the folder, and so start from the save left by the interrupted run.
    for (const char* end : {"--frames 1", "--seconds 0.1", "--autoplay 0"}) {
        RunResult r = RunBinary("--headless --data-dir " + dir + " " + end);
        EXPECT_EQ(r.status, 0) << end << "\n" << r.out;
        EXPECT_EQ(r.out.find("until interrupted"), std::string::npos) << end << "\n" << r.out;
    }
    std::filesystem::remove_all(dir);
}
