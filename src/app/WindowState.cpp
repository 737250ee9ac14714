/*
 * Keeps the window's placement as a small JSON object, with loading and saving sharing the same
 * file name and keys. Loading is all or nothing: one bad field discards the whole placement, and
 * the caller gets an empty optional instead of an error.
 */
#include "app/WindowState.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/save/SaveIo.h"

namespace Plushko::App {
namespace {
// A few hundred bytes when written; anything much larger is not ours.
constexpr size_t MaxBytes = 4096;
// Window points beyond any desktop; such values are a damaged file, not a place.
constexpr int Far = 100000;

// Reads as long long before the range check, so 5000000000 is refused rather than wrapped into an
// int. A number written as 800.0 is refused too, and out changes only on success.
bool ReadInt(const nlohmann::json& j, const char* key, int low, int high, int& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const auto v = it->get<long long>();
    if (v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// A missing key counts as success and leaves out at the value it had; a key of another type fails.
bool ReadBool(const nlohmann::json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return true; // optional
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}
} // namespace

std::optional<Engine::WindowPlacement> LoadWindowPlacement(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / WindowStateFile;
    std::string text, error;
    const auto status = Engine::SaveIo::ReadAll(file, text, error, MaxBytes);
    // A missing file is normal, as on a first run, so it gives no warning.
    if (status == Engine::SaveIo::ReadStatus::Missing) return std::nullopt;
    if (status != Engine::SaveIo::ReadStatus::Ok) {
        Engine::Debug::LogWarning(std::string(WindowStateLog) + "ignored " + file.string() + ": " + error);
        return std::nullopt;
    }
    // With exceptions off, broken text parses to a discarded value, which the is_object test below
    // turns away.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    Engine::WindowPlacement p;
    const bool ok = j.is_object() && ReadInt(j, "x", -Far, Far, p.x) && ReadInt(j, "y", -Far, Far, p.y) &&
                    ReadInt(j, "width", 1, Far, p.width) && ReadInt(j, "height", 1, Far, p.height) &&
                    ReadBool(j, "maximized", p.maximized) && ReadBool(j, "fullscreen", p.fullscreen);
    if (!ok) {
        Engine::Debug::LogWarning(std::string(WindowStateLog) + "ignored " + file.string() +
                                  ": not a window's size and place");
        return std::nullopt;
    }
    return p;
}

bool SaveWindowPlacement(const std::filesystem::path& dataDir, const Engine::WindowPlacement& p,
                         std::string& error) {
    const nlohmann::json j = {{"x", p.x},
                              {"y", p.y},
                              {"width", p.width},
                              {"height", p.height},
                              {"maximized", p.maximized},
                              {"fullscreen", p.fullscreen}};
    return Engine::SaveIo::WriteAtomically(dataDir / WindowStateFile, j.dump(2) + "\n", {}, error);
}

} // namespace Plushko::App
