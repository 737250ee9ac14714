#pragma once
// The shipped content file with only the shaft's length changed, for benchmarks that compare a short
// shaft with a long one in otherwise the same game.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

#include "scene/ContentLoader.h"

namespace PlushkoBench {

// Writes (once per process and length) a copy of the shipped content with "blockCount" set to
// `blocks` and answers its path.
inline std::string ShaftContent(int blocks) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("plushko-bench-shaft-" + std::to_string(getpid()));
    const auto path = dir / ("content-" + std::to_string(blocks) + ".json");
    if (std::filesystem::exists(path)) return path.string();
    std::ifstream in(Plushko::ContentLoader::DefaultPath());
    std::stringstream text;
    text << in.rdbuf();
    static const std::regex count(R"("blockCount"\s*:\s*[0-9]+)");
    std::string changed = std::regex_replace(text.str(), count, "\"blockCount\": " + std::to_string(blocks),
                                             std::regex_constants::format_first_only);
    if (changed == text.str() && blocks != 1100)
        throw std::runtime_error("no blockCount in the content file");
    std::filesystem::create_directories(dir);
    std::ofstream(path) << changed;
    return path.string();
}

} // namespace PlushkoBench
