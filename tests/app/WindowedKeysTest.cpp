// The real binary in a real window on a virtual display, driven by X key presses: M reaches the game
// through SDL and is saved like the settings' switch, and the window comes back where it was left.
// Every wait is on an outcome, never on a guess of how long the game takes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// A sanitized build's leak check would report what the desktop's own libraries (D-Bus) keep at exit.
const char* Script = R"(set -u
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$PLUSHKO" --data-dir "$DATA" --network off --seed 3 >"$LOG" 2>&1 &
game=$!
win=""
for i in $(seq 1200); do
  win=$(xdotool search --name '^Plushko$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  kill -0 "$game" 2>/dev/null || exit 3
  sleep 0.1
done
[ -n "$win" ] || { kill "$game"; exit 4; }
# Another window to move the focus to and back: each return of the focus makes the game save.
xclock -geometry 40x40+900+700 & clock=$!
other=""
for i in $(seq 600); do
  other=$(xdotool search --class xclock 2>/dev/null | head -n 1)
  [ -n "$other" ] && break
  sleep 0.1
done
[ -n "$other" ] || { kill "$game" "$clock"; exit 5; }
xdotool windowfocus --sync "$win"
xdotool key m
saved=1
for i in $(seq 600); do
  xdotool windowfocus --sync "$other"
  xdotool windowfocus --sync "$win"
  if tr -d ' \n' <"$DATA/plushko.es3" 2>/dev/null | grep -q '"mutedFX":{"type":"int","value":1}'; then
    saved=0
    break
  fi
  sleep 0.1
done
kill -TERM "$game"
wait "$game"
status=$?
kill "$clock" 2>/dev/null
[ "$saved" = 0 ] || exit 6
exit "$status"
)";

bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WindowedKeys, MIsSavedAndTheWindowOpensWhereItWasLeft) {
    for (const char* tool : {"xvfb-run", "xdotool", "xclock"})
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    const fs::path dir = fs::temp_directory_path() / ("plushko-windowed-keys-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "window.json") << R"({"x": 30, "y": 20, "width": 360, "height": 640})";
    std::ofstream(dir / "run.sh") << Script;

    const std::string command = "PLUSHKO='" + std::string(PLUSHKO_BINARY) + "' DATA='" +
                                (dir / "data").string() + "' LOG='" + (dir / "game.log").string() +
                                "' timeout 300 xvfb-run -a -s '-screen 0 1024x768x24' bash '" +
                                (dir / "run.sh").string() + "'";
    const int rc = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    ASSERT_EQ(WEXITSTATUS(rc), 0) << Read(dir / "game.log");

    const auto save = nlohmann::json::parse(Read(dir / "data" / "plushko.es3"), nullptr, false);
    for (const char* key : {"mutedFX", "mutedVOICE", "mutedMUSIC"})
        EXPECT_EQ(save.value(key, nlohmann::json{}).value("value", -1), 1) << key;
    // Left where it was opened: a window manager-less display places it exactly there.
    const auto window = nlohmann::json::parse(Read(dir / "data" / "window.json"), nullptr, false);
    EXPECT_EQ(window.value("x", -1), 30);
    EXPECT_EQ(window.value("y", -1), 20);
    EXPECT_EQ(window.value("width", -1), 360);
    EXPECT_EQ(window.value("height", -1), 640);
    fs::remove_all(dir);
}

} // namespace
