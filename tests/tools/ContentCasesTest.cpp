// The content loader against the table of edits the schema test reads too (content-cases.json): each
// edit of the shipped file is accepted or refused as the table says, so the schema and the loader are
// held to the same verdicts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "scene/ContentLoader.h"

using nlohmann::json;

namespace {
json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// The edits a case names, applied in the order the schema test applies them.
json Apply(json content, const json& c) {
    if (c.contains("document")) return c["document"];
    const json removes = c.value("remove", json::array()), sets = c.value("set", json::object()),
               repeats = c.value("repeat", json::object());
    for (const std::string pointer : removes) {
        json::json_pointer p(pointer);
        json& parent = content.at(p.parent_pointer());
        if (parent.is_array())
            parent.erase(std::stoul(p.back()));
        else
            parent.erase(p.back());
    }
    for (const auto& [pointer, value] : sets.items())
        content[json::json_pointer(pointer)] = value;
    for (const auto& [pointer, how] : repeats.items())
        content[json::json_pointer(pointer)] =
            std::string(how[1].get<size_t>(), how[0].get<std::string>()[0]);
    if (c.contains("kinds")) {
        json toy = content["toys"][0];
        content["toys"] = json::array();
        for (int i = 0; i < c["kinds"].get<int>(); ++i) {
            toy["id"] = i;
            content["toys"].push_back(toy);
        }
    }
    if (c.contains("boards")) {
        json board = content["gameServices"]["leaderboards"][0];
        content["gameServices"]["leaderboards"] = json::array();
        for (int i = 0; i < c["boards"].get<int>(); ++i) {
            board["id"] = "board" + std::to_string(i);
            content["gameServices"]["leaderboards"].push_back(board);
        }
    }
    return content;
}
} // namespace

TEST(ContentCases, TheLoaderGivesEachEditTheVerdictOfTheTable) {
    const std::string source = PLUSHKO_SOURCE_DIR;
    const json shipped = ReadJson(source + "/assets/content/plushko.json");
    const json table = ReadJson(source + "/tests/tools/content-cases.json");
    ASSERT_FALSE(table["cases"].empty());
    for (const json& c : table["cases"]) {
        const std::string name = c["name"];
        const Plushko::ContentLoadResult result =
            Plushko::ContentLoader::Parse(Apply(shipped, c).dump(1), name);
        std::string errors;
        for (const auto& e : result.errors)
            errors += "\n  " + e.ToString();
        EXPECT_EQ(result.Ok(), c["loader"] == "accepts") << name << errors;
    }
}

TEST(ContentCases, TheShippedFileNamesItsSchemaAndLoads) {
    const std::string source = PLUSHKO_SOURCE_DIR;
    EXPECT_EQ(ReadJson(source + "/assets/content/plushko.json").value("$schema", ""),
              "./plushko.schema.json");
    EXPECT_TRUE(Plushko::ContentLoader::LoadFile(source + "/assets/content/plushko.json").Ok());
}
