#pragma once
// Where the window was left: its own small file beside the save in the data folder, so the next run
// opens at the same size and place. Written crash-safely; a damaged or strange file is ignored.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/Window.h"

namespace Plushko::App {

inline constexpr const char* WindowStateFile = "window.json";
inline constexpr const char* WindowStateLog = "WindowState: ";

std::optional<Engine::WindowPlacement> LoadWindowPlacement(const std::filesystem::path& dataDir);
// False with `error` set when the file could not be written (the old one is then untouched).
bool SaveWindowPlacement(const std::filesystem::path& dataDir, const Engine::WindowPlacement& placement,
                         std::string& error);

} // namespace Plushko::App
