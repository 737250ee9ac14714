#pragma once
// Reads and checks the content file. Every problem is reported with the file, the entry and the
// field it concerns, so a designer can fix a broken file without reading code.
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
    // <assets>/content/plushko.json
    static std::string DefaultPath();
    static ContentLoadResult LoadFile(const std::string& path);
    static ContentLoadResult LoadDefault() { return LoadFile(DefaultPath()); }
    // `fileName` only labels the errors.
    static ContentLoadResult Parse(std::string_view text, const std::string& fileName);
};

} // namespace Plushko
