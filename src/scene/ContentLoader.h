#pragma once
// Reads and checks the content file. Every problem is reported with the file, the entry and the
// field it concerns, so a designer can fix a broken file without reading code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/ContentConfig.h"

namespace Plushko {

struct ContentError {
    std::string file;
    std::string entry; // e.g. "toys[3]" or "shaft"; empty for the file as a whole
    std::string field; // e.g. "price"; empty when the entry as a whole is wrong
    std::string message;

    // "file: entry: field "name": message"
    std::string ToString() const;
};

struct ContentLoadResult {
    std::optional<ContentConfig> config; // set only when there are no errors
    std::vector<ContentError> errors;
    bool Ok() const { return config.has_value() && errors.empty(); }
};

class ContentLoader {
public:
    static constexpr const char* DefaultFileName = "content/plushko.json";
    // A designer's file is a few kilobytes; far larger ones are refused before they are read.
    static constexpr size_t MaxFileBytes = size_t{1} << 20;
    // What accepted content may make, so that any accepted file starts within 500 MB: each toy kind
    // brings its own art (about 1 MB), each toy built about 3 kB, each block about 5 kB.
    static constexpr int MaxBlocks = 10000;
    static constexpr size_t MaxToyKinds = 64;
    static constexpr int64_t MaxToysBuilt = 50000;
    // <assets>/content/plushko.json
    static std::string DefaultPath();
    static ContentLoadResult LoadFile(const std::string& path);
    static ContentLoadResult LoadDefault() { return LoadFile(DefaultPath()); }
    // `fileName` only labels the errors.
    static ContentLoadResult Parse(std::string_view text, const std::string& fileName);
};

} // namespace Plushko
