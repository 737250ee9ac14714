/*
 * Keeps sign-in, leaderboards and settings in one process-wide state that the static Platform
 * functions read and change without a lock. InitializeInstance must come before Activate, and
 * sign-in succeeds only while the platform is active; ReportScore in turn needs a signed-in
 * player. Boards are read from their JSON file on first use, ranked in memory, and written back
 * whole after each accepted score. Results of sign-in and score reports are decided during the
 * call but handed to the callback through MainThread::Post.
 */
#include "sdk/gameservices/GamePlatform.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/save/JsonReader.h"
#include "engine/save/SaveIo.h"
#include "sdk/MainThread.h"
#include "sdk/gameservices/PlatformViews.h"

namespace Sdk::GameServices {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
constexpr const char* LogPrefix = "GamePlatform: ";

// Ranks follow from the order of `entries`, so Rank must run after any change to them.
struct Board {
    std::string title;
    std::vector<ScoreEntry> entries; // best first
};

struct State {
    bool initialized = false;
    bool active = false;
    ClientConfiguration configuration;
    // Empty means no check is wired, which counts as reachable.
    std::function<bool()> reachable;
    std::string cloudFolder;
    bool authenticated = false;
    bool failSignIn = false;
    // Titles given by the game; they reach the file only through a board that receives a score.
    std::vector<LeaderboardInfo> registered;
    bool boardsLoaded = false;
    bool boardsUnsaved = false; // a damaged file could not be set aside: never write over it
    // The file that `boards` came from; another data folder gives another path and makes
    // LoadBoards read again.
    std::string boardsPath;
    std::map<std::string, Board> boards;
    Platform::Counters count;
};

State& S() {
    static State state;
    return state;
}

// Puts the whole state back to its defaults: configuration, sign-in, registered titles, counters
// and loaded boards. The file is untouched and is read again at the next board access.
Engine::ProcessReset gReset([] { S() = State{}; });

void Rank(Board& board) {
    // Stable, so among equal scores the entry already ahead stays ahead. Ties still get separate
    // ranks: 50, 50, 30 become 1, 2, 3.
    std::stable_sort(board.entries.begin(), board.entries.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
    // Cut after sorting, so the lowest scores are the ones dropped.
    if (board.entries.size() > Platform::MaxEntriesPerBoard)
        board.entries.resize(Platform::MaxEntriesPerBoard);
    for (size_t i = 0; i < board.entries.size(); ++i)
        board.entries[i].rank = static_cast<int>(i + 1);
}

// Throws on anything that is not the shape we write; the caller keeps such a file aside.
std::map<std::string, Board> ParseBoards(const Json& root) {
    // The key is tested with contains first, because [] on a const object must not be given a
    // missing key.
    if (!root.is_object() || !root.contains("format") || root["format"] != 1 || !root.contains("boards") ||
        !root["boards"].is_object())
        throw std::runtime_error("not a leaderboards file");
    std::map<std::string, Board> boards;
    for (const auto& [id, value] : root["boards"].items()) {
        Board board;
        // at() and get() throw on a missing key or a wrong type, so one bad entry rejects the
        // whole file and no board is taken from it.
        board.title = value.at("title").get<std::string>();
        for (const auto& e : value.at("entries")) {
            ScoreEntry entry;
            entry.playerId = e.at("player_id").get<std::string>();
            entry.playerName = e.at("player_name").get<std::string>();
            const Json& score = e.at("score");
            // The library would narrow a float or wrap an unsigned number beyond the type.
            if (!score.is_number_integer() ||
                (score.is_number_unsigned() && score.get<uint64_t>() > uint64_t{INT64_MAX}))
                throw std::runtime_error("a score is not a 64-bit whole number");
            // Within range by now: 9223372036854775807 is accepted, while one more would have
            // wrapped to a negative score.
            entry.score = score.get<int64_t>();
            entry.time = e.at("time").get<std::string>();
            board.entries.push_back(std::move(entry));
        }
        // The file holds no ranks and its order is not relied on; both are worked out here.
        Rank(board);
        boards.emplace(id, std::move(board));
    }
    return boards;
}

void LoadBoards() {
    State& s = S();
    const std::string path =
        (fs::path(Engine::Application::PersistentDataPath()) / Platform::LeaderboardsFileName).string();
    if (s.boardsLoaded && s.boardsPath == path) return;
    // Marked as loaded before reading, so a missing or damaged file is handled once and not read
    // and logged again on every call.
    s.boardsLoaded = true;
    s.boardsPath = path;
    s.boards.clear();
    Engine::JsonReader::Limits limits;
    limits.maxBytes = Platform::MaxLeaderboardFileBytes;
    auto read = Engine::JsonReader::ReadFile(path, limits);
    std::string error = read.error;
    // No file yet is the normal first run: the boards are empty and nothing is logged.
    if (read.status == Engine::JsonReader::FileStatus::Missing) return;
    if (read.status == Engine::JsonReader::FileStatus::Ok) {
        try {
            s.boards = ParseBoards(read.value);
            return;
        } catch (const std::exception& e) {
            // Well-formed JSON of the wrong shape: keep it aside as the reader does a broken one.
            error = e.what();
            std::string text, readError, asideError;
            // The raw text is read again because the copy set aside must hold the file's own
            // bytes, not the parsed value.
            if (Engine::SaveIo::ReadAll(path, text, readError) == Engine::SaveIo::ReadStatus::Ok)
                read.keptAs = Engine::SaveIo::SetAside(path, text, true, asideError);
        }
    }
    s.boards.clear();
    // When this is true, SaveBoards writes nothing and new scores live only in memory.
    s.boardsUnsaved = !read.CanReplace();
    Engine::Debug::LogError(
        std::string(LogPrefix) + "the leaderboards file is damaged (" + error + "); " +
        (read.keptAs ? "it is kept as " + read.keptAs->filename().string() + " and " : std::string()) +
        "the boards start empty");
}

// Needs LoadBoards to have run, which sets the path and brings in the existing boards; the file is
// replaced as a whole, so boards not in memory would be lost from it.
void SaveBoards() {
    State& s = S();
    Json boards = Json::object();
    for (const auto& [id, board] : s.boards) {
        Json entries = Json::array();
        for (const auto& e : board.entries)
            entries.push_back({{"player_id", e.playerId},
                               {"player_name", e.playerName},
                               {"score", e.score},
                               {"time", e.time}});
        // The JSON library turns a list of pairs that each start with a string into an object, not
        // an array.
        boards[id] = {{"title", board.title}, {"entries", std::move(entries)}};
    }
    const Json root = {{"format", 1}, {"boards", std::move(boards)}};
    if (s.boardsUnsaved) return;
    std::string error;
    // A failed write is only logged. The scores stay in memory, and the next save writes all of
    // them again.
    if (!Engine::JsonReader::WriteFile(s.boardsPath, root.dump(2), error))
        Engine::Debug::LogError(std::string(LogPrefix) + "cannot write the leaderboards: " + error);
}

std::string TitleOf(const std::string& id) {
    for (const auto& info : S().registered)
        if (info.id == id) return info.title;
    // An unregistered board shows its id as its title.
    return id;
}
} // namespace

void Platform::InitializeInstance(const ClientConfiguration& configuration) {
    S().configuration = configuration;
    S().initialized = true;
}

void Platform::Activate() {
    // Does nothing useful before InitializeInstance: the platform stays inactive, and initializing
    // later does not activate it without another call.
    S().active = S().initialized;
}

bool Platform::IsActive() {
    return S().active;
}

bool Platform::SavedGamesEnabled() {
    // Depends on initialization only, not on Activate.
    return S().initialized && S().configuration.enableSavedGames;
}

void Platform::SetNetworkReachable(std::function<bool()> reachable) {
    S().reachable = std::move(reachable);
}

void Platform::SetCloudFolder(std::string folder) {
    S().cloudFolder = std::move(folder);
}

std::string Platform::CloudFolder() {
    // An empty folder means the default, worked out on each call so that it follows the current
    // data folder.
    if (!S().cloudFolder.empty()) return S().cloudFolder;
    return (fs::path(Engine::Application::PersistentDataPath()) / DefaultCloudFolderName).string();
}

void Platform::Authenticate(std::function<void(bool)> callback) {
    State& s = S();
    ++s.count.signInsRequested;
    // Decided at the time of the request. The network check comes last and is not called when the
    // platform is inactive or failure is switched on.
    const bool ok = s.active && !s.failSignIn && (!s.reachable || s.reachable());
    MainThread::Post([ok, callback = std::move(callback)] {
        if (ok) {
            // Set before the callback runs, so the callback can already report scores. A failed
            // attempt leaves an earlier sign-in as it was.
            S().authenticated = true;
            ++S().count.signInsSucceeded;
        }
        if (callback) callback(ok);
    });
}

bool Platform::IsAuthenticated() {
    return S().authenticated;
}

void Platform::SignOut() {
    S().authenticated = false;
}

void Platform::SetSignInFailure(bool fail) {
    S().failSignIn = fail;
}

void Platform::RegisterLeaderboard(std::string id, std::string title) {
    for (auto& info : S().registered)
        if (info.id == id) {
            // Registering an id again changes its title in place, so the list has no duplicate
            // ids.
            info.title = std::move(title);
            return;
        }
    S().registered.push_back({std::move(id), std::move(title)});
}

std::vector<LeaderboardInfo> Platform::Leaderboards() {
    LoadBoards();
    // Registered boards come first, in the order of registration and with their registered titles;
    // boards known only from the file follow, sorted by id.
    std::vector<LeaderboardInfo> list = S().registered;
    for (const auto& entry : S().boards) {
        const auto& id = entry.first; // a plain name: clang before 16 cannot capture a structured binding
        bool known =
            std::any_of(list.begin(), list.end(), [&](const LeaderboardInfo& i) { return i.id == id; });
        if (!known) list.push_back({id, entry.second.title});
    }
    return list;
}

void Platform::ReportScore(int64_t score, const std::string& leaderboardId,
                           std::function<void(bool)> callback) {
    const bool ok = S().authenticated && !leaderboardId.empty() && leaderboardId.size() <= 256;
    if (ok) {
        LoadBoards();
        // The first score for an id creates its board. The title is filled in only while empty, so
        // one loaded from the file is kept.
        Board& board = S().boards[leaderboardId];
        if (board.title.empty()) board.title = TitleOf(leaderboardId);
        auto own = std::find_if(board.entries.begin(), board.entries.end(),
                                [](const ScoreEntry& e) { return e.playerId == LocalPlayerId; });
        const std::string now = Engine::Clock::FormatIso8601(Engine::Clock::UtcNow());
        if (own == board.entries.end()) {
            board.entries.push_back({LocalPlayerId, LocalPlayerName, score, now, 0});
        } else if (score > own->score) {
            own->score = score;
            own->time = now;
        }
        // Ranked before saving, so the file gets the sorted and shortened list. Sorting moves
        // entries, so `own` must not be used after this.
        Rank(board);
        SaveBoards();
        ++S().count.scoresReported;
    }
    // A refused report is answered too, with false.
    if (callback) MainThread::Post([ok, callback = std::move(callback)] { callback(ok); });
}

std::vector<ScoreEntry> Platform::TopScores(const std::string& leaderboardId, size_t count) {
    LoadBoards();
    auto it = S().boards.find(leaderboardId);
    if (it == S().boards.end()) return {};
    const auto& entries = it->second.entries;
    // The count is limited to the entries there are, so asking for 10 of 3 gives 3.
    return {entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min(count, entries.size()))};
}

std::optional<ScoreEntry> Platform::PlayerScore(const std::string& leaderboardId) {
    LoadBoards();
    auto it = S().boards.find(leaderboardId);
    if (it == S().boards.end()) return std::nullopt;
    // Returns a copy with the rank from the last Rank call. At most one entry is the local
    // player's when it was added by ReportScore, which updates an existing one.
    for (const auto& e : it->second.entries)
        if (e.playerId == LocalPlayerId) return e;
    return std::nullopt;
}

void Platform::ShowLeaderboardsUI() {
    ++S().count.leaderboardViewsShown;
    PlatformViews::ShowLeaderboardList(Leaderboards());
}

void Platform::ShowLeaderboardUI(const std::string& leaderboardId) {
    ++S().count.leaderboardViewsShown;
    PlatformViews::ShowLeaderboard({leaderboardId, TitleOf(leaderboardId)});
}

const Platform::Counters& Platform::Count() {
    // Refers to the live counters: the values change with later calls and go back to zero on a
    // reset.
    return S().count;
}

} // namespace Sdk::GameServices
