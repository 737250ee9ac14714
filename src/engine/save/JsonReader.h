#pragma once
// The one way a file or a text from outside the program becomes JSON: size and nesting are bounded
// before any tree is built, numbers no double holds are refused, and a damaged file is kept aside so
// that the caller can write a fresh one in its place. Nothing here throws.
//
//   nlohmann::json doc;
//   std::string error;
//   if (!Engine::JsonReader::Parse(text, doc, error)) { /* use defaults, log `error` */ }
//
//   auto read = Engine::JsonReader::ReadFile(path);   // Ok, Missing or Damaged
//   if (read.status == Engine::JsonReader::FileStatus::Damaged) { /* log read.error, use defaults */ }
//   if (read.CanReplace()) Engine::JsonReader::WriteFile(path, doc.dump(2), error);
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine::JsonReader {

// Far above what the game writes (a long run's save is a few kilobytes), low enough that the tree
// built from the largest accepted text stays far below the memory the game may use.
inline constexpr size_t DefaultMaxBytes = size_t{4} << 20;
// Containers inside containers, the outermost one counting as 1. Recursive code (copy, compare,
// dump) stays far from the stack's end.
inline constexpr size_t DefaultMaxDepth = 64;

struct Limits {
    size_t maxBytes = DefaultMaxBytes;
    size_t maxDepth = DefaultMaxDepth;
};

// Where a parse stopped, for readers that report in their own words.
struct ParseFailure {
    size_t byte = 0;    // offset of the byte where it stopped
    std::string where;  // the value being read, e.g. "toys[3].price"; empty at the top
    std::string reason; // e.g. "number overflow parsing '1e400'"
};

// Parses one JSON document. On failure `out` is null and `error` says why in one line (where the
// text broke, which limit was passed); `failure`, when given, gets the parts of that line.
bool Parse(std::string_view text, nlohmann::json& out, std::string& error, const Limits& limits = {},
           ParseFailure* failure = nullptr);

// Bytes of a regular file, at most `maxBytes`. Never blocks on a FIFO or a device.
enum class TextStatus { Ok, Missing, TooLarge, NotRegular, Failed };
TextStatus ReadText(const std::filesystem::path& path, std::string& out, std::string& error,
                    size_t maxBytes = DefaultMaxBytes);

enum class FileStatus { Ok, Missing, Damaged };
struct FileResult {
    FileStatus status = FileStatus::Missing;
    nlohmann::json value;                        // null unless Ok
    std::string error;                           // why it is Damaged
    std::optional<std::filesystem::path> keptAs; // where the damaged file now is
    // False only when a damaged file is still in place: writing over it would lose it.
    bool CanReplace() const { return status != FileStatus::Damaged || keptAs.has_value(); }
};
// Reads and parses a file; a file that exists but cannot be read whole or parsed (too large, too
// deep, not a regular file, broken) is moved to "<name>.damaged-<UTC time>".
FileResult ReadFile(const std::filesystem::path& path, const Limits& limits = {});

// The write that goes with ReadFile: a fresh file beside the target (refusing an existing name or a
// link), flushed, renamed over the target. The folder must exist.
bool WriteFile(const std::filesystem::path& path, std::string_view text, std::string& error);

} // namespace Engine::JsonReader
