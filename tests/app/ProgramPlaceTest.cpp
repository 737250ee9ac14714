// The binary finds its data from where it stands: beside it in a build tree, or in the share folder
// of an installed tree; nothing of the build's paths is compiled in, so a copy with no data beside
// it names the place it looked in.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
struct Layout {
    const char* name;
    const char* program; // relative to the tree's root
    const char* data;    // where the assets go, "" for none
};

// The program is linked (or copied) into the tree, so the system reports the tree as its place.
void PlaceProgram(const fs::path& to) {
    fs::create_directories(to.parent_path());
    std::error_code ec;
    fs::create_hard_link(PLUSHKO_BINARY, to, ec);
    if (ec) fs::copy_file(PLUSHKO_BINARY, to);
}

std::pair<int, std::string> RunPlaced(const fs::path& program, const fs::path& dataDir) {
    const std::string cmd =
        "timeout 60 " + program.string() + " --headless --frames 20 --data-dir " + dataDir.string() + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, out};
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
} // namespace

TEST(ProgramPlace, TheDataIsFoundBesideTheProgramOrInTheInstalledTreesShareFolder) {
    const fs::path assets = fs::path(PLUSHKO_BINARY).parent_path() / "assets";
    const fs::path base =
        fs::path(PLUSHKO_BINARY).parent_path() / ("program-place-" + std::to_string(::getpid()));
    const Layout layouts[] = {
        {"build-tree", "plushko", "assets"},
        {"games-layout", "usr/games/plushko", "usr/share/games/plushko"},
        {"bin-layout", "opt/bin/plushko", "opt/share/plushko"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const fs::path root = base / layout.name;
        fs::remove_all(root);
        PlaceProgram(root / layout.program);
        fs::create_directories((root / layout.data).parent_path());
        fs::create_directory_symlink(assets, root / layout.data);
        auto [status, out] = RunPlaced(root / layout.program, root / "data");
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out.find("content file"), std::string::npos) << out;
    }
    // Alone, it says where it looked, and stops.
    const fs::path lone = base / "alone";
    fs::remove_all(lone);
    PlaceProgram(lone / "plushko");
    auto [status, out] = RunPlaced(lone / "plushko", lone / "data");
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find((lone / "assets" / "content" / "plushko.json").string()), std::string::npos) << out;
    fs::remove_all(base);
}
