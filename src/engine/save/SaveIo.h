#pragma once
// Durable file operations for the save file, internal to engine/save.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::SaveIo {

enum class ReadStatus { Ok, Missing, TooLarge, NotRegular, Failed };
// The whole of a regular file of at most `maxBytes`; never blocks on a FIFO or a device.
ReadStatus ReadAll(const std::filesystem::path& path, std::string& out, std::string& error,
                   size_t maxBytes = SIZE_MAX);

// Writes `data` to `target` so that at every instant `target` holds either its old or its new
// content: a temporary file in the same folder, fsync, the old file kept as `backup`, rename,
// fsync of the folder. An empty `backup` keeps none. On failure `target` is untouched and the temporary file
// is removed.
bool WriteAtomically(const std::filesystem::path& target, std::string_view data,
                     const std::filesystem::path& backup, std::string& error);

// Keeps a damaged file under a fresh name beside it ("<name>.damaged-<UTC time>[-<n>]"), never
// replacing another file. `move` false leaves the original where it is and keeps a copy.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string_view content,
                                              bool move, std::string& error);

} // namespace Engine::SaveIo
