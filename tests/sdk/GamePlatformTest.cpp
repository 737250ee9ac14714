/*
 * Tests the platform layer headlessly: sign-in, leaderboards, saved games with their conflict
 * policies, the slot file format and the views that list them. The fixture starts a runtime and
 * the platform for each test. Its helpers wrap calls that answer through callbacks: they make the
 * call, run a few frames and hand back what the callback stored. Saved-game work needs SignIn
 * first, because an open by a signed-out player is answered with an error. Where a test needs a
 * restart, it resets the process state and sets the data path again.
 */
#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "sdk/MainThread.h"
#include "sdk/gameservices/GamePlatform.h"
#include "sdk/gameservices/PlatformViews.h"
#include "sdk/gameservices/SavedGames.h"
#include "sdk/gameservices/SlotFile.h"

namespace {
using namespace Sdk::GameServices;
namespace Views = Sdk::GameServices::PlatformViews;
namespace fs = std::filesystem;

class GamePlatform : public SdkTest::Fixture {
protected:
    std::unique_ptr<Engine::Runtime> runtime;
    // The order matters: the base fixture comes first, headless mode is chosen before the runtime
    // is built, and the platform is initialised before it is activated. The damaged leaderboard
    // test repeats those platform calls after each state reset.
    void SetUp() override {
        Fixture::SetUp();
        Engine::Application::SetHeadless(true);
        runtime = std::make_unique<Engine::Runtime>();
        Platform::InitializeInstance({true});
        Platform::Activate();
    }
    // The runtime goes before the base fixture is torn down, the reverse of SetUp.
    void TearDown() override {
        runtime.reset();
        Fixture::TearDown();
    }
    // Three frames of 0.05 s advance 0.15 s, which the tests take as enough for one pending answer
    // to arrive.
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(0.05f);
    }
    // A failed ASSERT in here leaves only this helper; the calling test still carries on.
    void SignIn() {
        Platform::Authenticate(nullptr);
        Frames();
        ASSERT_TRUE(Platform::IsAuthenticated());
    }
    SavedGameMetadata
    Open(const std::string& name,
         ConflictResolutionStrategy strategy = ConflictResolutionStrategy::UseMostRecentlySaved) {
        // The callback fills this local by reference, so the frames have to run before the return.
        // If no answer came, the caller would get default metadata.
        SavedGameMetadata out;
        SavedGameClient::OpenWithAutomaticConflictResolution(
            name, DataSource::ReadCacheOrNetwork, strategy,
            [&](const std::string& error, const SavedGameMetadata& game) {
                EXPECT_EQ(error, "");
                out = game;
            });
        Frames();
        return out;
    }
    std::string Commit(const SavedGameMetadata& game, std::vector<uint8_t> bytes) {
        // An empty error means success, so the starting text is something else: a callback that
        // never ran cannot pass for a successful commit.
        std::string out = "no answer";
        SavedGameClient::CommitUpdate(
            game, bytes, [&](const std::string& error, const SavedGameMetadata&) { out = error; });
        Frames();
        return out;
    }
    std::vector<std::string> Texts(const std::string& under) {
        std::vector<std::string> texts;
        // If no object has that name, the list stays empty and nothing fails here.
        if (auto* root = runtime->GetScene().Find(under))
            for (auto* text : root->GetComponentsInChildren<Engine::Text>())
                texts.push_back(text->GetText());
        return texts;
    }
};

TEST_F(GamePlatform, SignInNeedsTheNetworkAndAnswersOnALaterFrame) {
    bool reachable = false;
    // The probe reads the local by reference, so changing it further down counts for the next
    // sign-in without registering the probe again.
    Platform::SetNetworkReachable([&] { return reachable; });
    std::vector<bool> answers;
    Platform::Authenticate([&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "not during the call";
    Frames();
    EXPECT_EQ(answers, std::vector<bool>{false});
    reachable = true;
    Platform::Authenticate([&](bool ok) { answers.push_back(ok); });
    Frames();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Platform::IsAuthenticated());
}

TEST_F(GamePlatform, ADamagedLeaderboardFileIsKeptAsideAndTheBoardsStartEmpty) {
    // An entry cut off right before its score value. Each use appends a number and the closing
    // brackets, so the score is the only thing wrong with it.
    const std::string entry = R"({"format":1,"boards":{"Editor":{"title":"t","entries":[{"player_id":"p",)"
                              R"("player_name":"n","time":"2026-01-01T00:00:00Z","score":)";
    // Besides wrong types and text that is not JSON, the list has numbers that a careless
    // conversion would accept: 18446744073709551615 is 2^64 - 1, above the signed 64-bit maximum;
    // 1e300 fits no 64-bit integer; 4294967297 is 2^32 + 1 and would be cut to format 1 in 32
    // bits; 1.5 would be cut to 1.
    for (const std::string& damaged :
         {std::string("{\"format\":1,\"boards\":{\"Editor\":{\"title\":1}}}"), std::string("[[[["),
          std::string("\x01\x02"), entry + "18446744073709551615}]}}}", entry + "1e300}]}}}",
          std::string(R"({"format":4294967297,"boards":{}})"),
          std::string(R"({"format":1.5,"boards":{}})")}) {
        Engine::ProcessState::ResetAll();
        Engine::Application::SetPersistentDataPath(dir.string());
        Platform::InitializeInstance({true});
        Platform::Activate();
        // The temporary stream closes at the end of this statement, so the text is written out
        // before TopScores looks for it. This happens after Activate, so the test also relies on
        // activation not having loaded the boards already.
        std::ofstream(dir / Platform::LeaderboardsFileName) << damaged;
        EXPECT_TRUE(Platform::TopScores("Editor", 10).empty()) << damaged;
        EXPECT_FALSE(fs::exists(dir / Platform::LeaderboardsFileName)) << damaged;
        EXPECT_NE(log->Entries().back().text.find("GamePlatform: the leaderboards file is damaged"),
                  std::string::npos);
    }
    SignIn();
    Platform::ReportScore(1200, "Editor", nullptr);
    // No frame runs between the report and this reset, so the score has to be stored without one.
    // The boards are then read back although the platform is not initialised again.
    Engine::ProcessState::ResetAll();
    Engine::Application::SetPersistentDataPath(dir.string());
    auto top = Platform::TopScores("Editor", 10);
    ASSERT_EQ(top.size(), 1u) << "a fresh file is written after the damaged one went aside";
    EXPECT_EQ(top[0].score, 1200);
    EXPECT_EQ(top[0].rank, 1);
}

TEST_F(GamePlatform, SlotNamesArePlainFileNames) {
    SignIn();
    for (const char* bad : {"../escape", "a/b", "", "..", "x\\y", "name with space"}) {
        EXPECT_FALSE(SavedGameClient::IsValidName(bad)) << bad;
        // A bad name throws during the call itself instead of being reported through the callback,
        // which is why a null callback will do here.
        EXPECT_THROW(
            SavedGameClient::OpenWithAutomaticConflictResolution(
                bad, DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseOriginal, nullptr),
            std::invalid_argument)
            << bad;
    }
    EXPECT_TRUE(SavedGameClient::IsValidName("CloudSaveDefaultSlot"));
}

TEST_F(GamePlatform, ASlotFileReadsBackOrSaysWhatIsWrong) {
    const SlotFile::Content good{3, "2026-06-01T10:00:00Z", {0, 1, 2, 250, 255}};
    const std::string text = SlotFile::Encode("slot", good);
    SlotFile::Content read;
    std::string error;
    ASSERT_TRUE(SlotFile::Decode(text, read, error)) << error;
    EXPECT_EQ(read.data, good.data);
    EXPECT_EQ(read.version, 3);

    // Parses the valid text afresh for each use and replaces one field, leaving the others, the
    // checksum included, as they were encoded.
    auto edited = [&](const std::string& field, const nlohmann::json& value) {
        auto j = nlohmann::json::parse(text);
        j[field] = value;
        return j.dump();
    };
    // Each damaged text is paired with a part of the expected error. The valid content has five
    // bytes, so length 4 disagrees with the data; "AQI" is not a multiple of four characters, and
    // "A=QI" has padding in the middle. The half-cut text is paired with an empty string, which
    // find locates at position 0 in any error, so there only the refusal counts.
    const std::pair<std::string, std::string> damaged[] = {
        {edited("checksum", "0000000000000000"), "checksum"},
        {edited("length", 4), "wrong length"},
        {edited("length", 1ull << 40), "longer than any saved game"},
        {edited("data", "AQI"), "not base64"},
        {edited("data", "A=QI"), "not base64"},
        {edited("version", 0), "version"},
        {edited("version", INT64_MAX), "version is out of range"},
        {edited("version", UINT64_MAX), "version is out of range"},
        {edited("format", 2), "not a saved game"},
        {edited("data", 7), "\"data\" is missing or not a string"},
        {edited("length", "5"), "\"length\" is missing or not a whole number"},
        {edited("length", -1), "longer than any"},
        {"[1,2]", "not a saved game"},
        {text.substr(0, text.size() / 2), ""},
    };
    for (const auto& [bad, why] : damaged) {
        error.clear();
        EXPECT_FALSE(SlotFile::Decode(bad, read, error)) << bad;
        EXPECT_NE(error.find(why), std::string::npos) << bad << " -> " << error;
        // The earlier good decode left five bytes in this object, so the check shows that a failed
        // Decode empties its output.
        EXPECT_TRUE(read.data.empty());
    }
}

TEST_F(GamePlatform, SavedGamesNeedSignInAndSettleConflictsByTheirPolicy) {
    std::string error;
    SavedGameClient::OpenWithAutomaticConflictResolution(
        "slot", DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseMostRecentlySaved,
        [&](const std::string& e, const SavedGameMetadata&) { error = e; });
    Frames();
    EXPECT_EQ(error, "the player is not signed in");
    SignIn();

    // Two devices open the same version; the one writing second meets the other's write.
    SavedGameMetadata first = Open("slot");
    // The policy given at the open decides what happens when that handle is committed, so this is
    // the one commit that gives way to the write before it.
    SavedGameMetadata second = Open("slot", ConflictResolutionStrategy::UseOriginal);
    SavedGameMetadata third = Open("slot");
    EXPECT_EQ(Commit(first, {1, 2, 3}), "");
    EXPECT_NE(Commit(second, {9}), "") << "the original is kept";
    EXPECT_EQ(Commit(third, {4, 5}), "") << "the most recent save wins";
    std::vector<uint8_t> read;
    // Open runs its own frames before ReadBinaryData is even called; the read then needs the
    // frames that follow.
    SavedGameClient::ReadBinaryData(Open("slot"),
                                    [&](const std::string&, const std::vector<uint8_t>& d) { read = d; });
    Frames();
    EXPECT_EQ(read, (std::vector<uint8_t>{4, 5}));
    // The first and third commits were accepted and the second was refused, so the version went up
    // twice.
    EXPECT_EQ(Open("slot").version, 2);
}

TEST_F(GamePlatform, TheSelectionViewListsLimitsAndDeletes) {
    SignIn();
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(Commit(Open("game" + std::to_string(i)), {static_cast<uint8_t>(i)}), "");
    std::vector<std::string> picked;
    int answers = 0;
    // There are 25 games against a limit of 20, with creating switched off and deleting switched
    // on.
    SavedGameClient::ShowSelectSavedGameUI("Saved Games", 20, false, true,
                                           [&](SelectUIStatus, const SavedGameMetadata& g) {
                                               ++answers;
                                               picked.push_back(g.filename);
                                           });
    Frames();
    EXPECT_EQ(Views::Showing(), "saved_games");
    auto texts = Texts(Views::RootName);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Saved Games"), texts.end());
    int rows = 0;
    // Looks past the limit, up to Row29, so a 21st row would be counted and fail the check below.
    // The exact number is left open, as long as it lies from 1 to 20.
    for (int i = 0; i < 30; ++i)
        rows += runtime->GetScene().Find(std::string(Views::RootName) + "/Panel/Rows/Row" +
                                         std::to_string(i)) != nullptr;
    EXPECT_GT(rows, 0);
    EXPECT_LE(rows, 20);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Delete"), rows);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "+  New saved game"), texts.end()) << "no create option";

    // Deleting does not answer the callback: a single answer is expected in all, and it belongs to
    // the row click further down.
    ASSERT_TRUE(Engine::UiInput::ClickButton(std::string(Views::RootName) + "/Panel/Rows/Row0/Delete"));
    Frames();
    EXPECT_EQ(SavedGameClient::FetchAll().size(), 24u);
    EXPECT_EQ(Views::Showing(), "saved_games") << "the view stays, one entry fewer";
    ASSERT_TRUE(Engine::UiInput::ClickButton(std::string(Views::RootName) + "/Panel/Rows/Row0"));
    Frames();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(Views::Showing(), "");

    // Closing has to work with no callback given.
    SavedGameClient::ShowSelectSavedGameUI("Saved Games", 20, false, true, nullptr);
    Frames();
    ASSERT_TRUE(Engine::UiInput::ClickButton(std::string(Views::RootName) + "/Panel/Header/Close"));
    Frames();
    EXPECT_EQ(Views::Showing(), "");
}

TEST_F(GamePlatform, TheBoardViewShowsTheTopAndThePlayersOwnPlace) {
    SignIn();
    Platform::RegisterLeaderboard("Editor", "Deepest dive");
    Platform::ReportScore(1200, "Editor", nullptr);
    Platform::ShowLeaderboardsUI();
    Frames();
    // Scores are shown with a thousands separator, so 1200 appears as 1,200. It is the only score
    // on the board, hence place 1.
    auto texts = Texts(Views::RootName);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Deepest dive"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Your best: 1,200  (#1)"), texts.end());
    ASSERT_TRUE(Engine::UiInput::ClickButton(std::string(Views::RootName) + "/Panel/Rows/Row0"));
    Frames();
    EXPECT_EQ(Views::Showing(), "leaderboard");
    // The strings collected earlier are copies from the previous view, so they are gathered again
    // after the click.
    texts = Texts(Views::RootName);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Player (you)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1,200"), texts.end());
    ASSERT_TRUE(Engine::UiInput::ClickButton(std::string(Views::RootName) + "/Panel/Header/Back"));
    Frames();
    EXPECT_EQ(Views::Showing(), "leaderboards");
}

} // namespace
