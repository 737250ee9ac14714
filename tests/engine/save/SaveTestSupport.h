/*
 * Ties a temporary directory to the life of an object, reads and writes whole files as raw bytes,
 * and finds the copies that a save leaves beside its file.
 */
#pragma once
// A scratch folder per test and small file helpers for the save-file tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace SaveTest {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plushko-save-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer; the path
        // is copied out before `pattern` goes away.
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // Taking the error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
inline void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}
// Files beside `file` whose names start with "<name>.damaged-".
inline std::vector<std::filesystem::path> DamagedCopies(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> out;
    // Searching with rfind from position 0 matches at the start of the name only.
    const std::string prefix = file.filename().string() + ".damaged-";
    for (auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
    return out;
}

} // namespace SaveTest
