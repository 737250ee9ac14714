/*
 * Runs the content parser over the shipped JSON, first as it stands and then with sections removed
 * or single settings damaged. The edits are made on a parsed copy in memory, and its dump goes to
 * ContentLoader::Parse, so the asset on disk stays as it is. A result is judged by Ok() first,
 * then by the services settings or by the text of its first error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "scene/ContentLoader.h"

namespace {
using namespace Plushko;
using Json = nlohmann::json;

// Parsing throws on a missing or malformed file, so the calling test fails here and does not go on
// with an empty document.
Json Shipped() {
    std::ifstream in(std::string(PLUSHKO_SOURCE_DIR) + "/assets/content/plushko.json");
    return Json::parse(in);
}

TEST(ServicesContent, TheProvidersSettingsComeFromTheContentFile) {
    auto result = ContentLoader::Parse(Shipped().dump(), "content.json");
    ASSERT_TRUE(result.Ok());
    const auto& s = result.config->services;
    EXPECT_TRUE(s.authenticateOnStart);
    EXPECT_TRUE(s.showLeaderboardUI);
    EXPECT_TRUE(s.enableCloudSave);
    EXPECT_FALSE(s.leaderboardIdAndroid.empty());
    EXPECT_FALSE(s.leaderboards.empty());
    EXPECT_EQ(s.leaderboards[0].first, "Editor") << "the desktop's default board has a title";

    Json without = Shipped();
    without.erase("analytics");
    without.erase("gameServices");
    result = ContentLoader::Parse(without.dump(), "content.json");
    ASSERT_TRUE(result.Ok()) << "both sections are optional";
    EXPECT_FALSE(result.config->services.enableCloudSave);
    EXPECT_TRUE(result.config->services.attributionApiKey.empty());
}

TEST(ServicesContent, WrongSettingsAreNamedWithTheirField) {
    // The string beside an edit is the text its error must mention. For a damaged section, such as
    // gameServices set to 3, that is the section's own name.
    const std::vector<std::pair<std::function<void(Json&)>, std::string>> cases = {
        {[](Json& j) { j["gameServices"]["enableCloudSave"] = "yes"; }, "enableCloudSave"},
        {[](Json& j) { j["gameServices"].erase("authenticateOnStart"); }, "authenticateOnStart"},
        {[](Json& j) { j["gameServices"]["leaderboardIdIos"] = 5; }, "leaderboardIdIos"},
        {[](Json& j) { j["gameServices"]["leaderboards"][0]["title"] = ""; }, "title"},
        {[](Json& j) { j["gameServices"] = 3; }, "gameServices"},
        {[](Json& j) { j["analytics"]["attributionApiKey"] = std::string(300, 'k'); }, "attributionApiKey"},
        {[](Json& j) { j["analytics"] = Json::array(); }, "analytics"},
    };
    for (const auto& [edit, field] : cases) {
        // A fresh copy keeps one case's damage out of the next.
        Json j = Shipped();
        edit(j);
        auto result = ContentLoader::Parse(j.dump(), "content.json");
        ASSERT_FALSE(result.Ok()) << field;
        EXPECT_NE(result.errors.front().ToString().find(field), std::string::npos)
            << result.errors.front().ToString();
    }
}

} // namespace
