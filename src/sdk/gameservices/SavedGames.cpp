/*
 * Keeps saved games as one encoded file per name in the cloud folder and answers through
 * callbacks. The file work is done inside the call itself; only the answer is posted to the main
 * thread, with an empty error string for success. Opening yields metadata carrying the slot's
 * version and conflict strategy, and reading or committing refuses metadata that is not open. A
 * commit compares that version with the one on disk to notice a change made in between.
 */
#include "sdk/gameservices/SavedGames.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/save/JsonReader.h"
#include "engine/save/SaveIo.h"
#include "sdk/MainThread.h"
#include "sdk/gameservices/GamePlatform.h"
#include "sdk/gameservices/PlatformViews.h"
#include "sdk/gameservices/SlotFile.h"

namespace Sdk::GameServices {
namespace fs = std::filesystem;

namespace {
constexpr const char* SlotExtension = ".slot";

struct State {
    // Indexed by the integer value of Operation, so another operation needs a longer array.
    std::optional<std::string> failures[3];
    SavedGameClient::Counters count;
};
State& S() {
    static State state;
    return state;
}
Engine::ProcessReset gReset([] { S() = State{}; });

// The result of loading one file. Missing is not an error but a game never written. Version,
// modified and data are filled in only for Ok.
struct Slot {
    enum { Missing, Ok, Damaged, Unreadable } status = Missing;
    int64_t version = 0;
    std::string modified;
    std::vector<uint8_t> data;
    std::string raw;   // the file's text, for setting it aside
    std::string error; // why it is damaged or unreadable
};

Slot LoadSlot(const std::string& path) {
    Slot slot;
    std::string error;
    switch (Engine::JsonReader::ReadText(path, slot.raw, error, SlotFile::MaxFileBytes)) {
    case Engine::JsonReader::TextStatus::Missing:
        return slot;
    case Engine::JsonReader::TextStatus::Ok:
        break;
    // A file that is too large or not a regular file counts as damaged, since reading it again
    // would not help.
    case Engine::JsonReader::TextStatus::TooLarge:
    case Engine::JsonReader::TextStatus::NotRegular:
        slot.status = Slot::Damaged;
        slot.error = error;
        return slot;
    // A failed read says nothing about the content, so it is kept apart from Damaged and
    // ReadBinaryData does not move the file aside for it.
    case Engine::JsonReader::TextStatus::Failed:
        slot.status = Slot::Unreadable;
        slot.error = error;
        return slot;
    }
    SlotFile::Content content;
    if (!SlotFile::Decode(slot.raw, content, error)) {
        slot.status = Slot::Damaged;
        slot.error = error;
        return slot;
    }
    // Copied only after the whole text has decoded, so a damaged slot never carries partial data.
    slot.version = content.version;
    slot.modified = std::move(content.modified);
    slot.data = std::move(content.data);
    slot.status = Slot::Ok;
    return slot;
}

// A damaged slot is moved aside, never overwritten, and the slot reads as empty afterwards.
std::string SetAside(const std::string& path, Slot& slot) {
    std::string error;
    auto aside = Engine::SaveIo::SetAside(path, slot.raw, true, error);
    // If the move fails, the sentence ends in "it is kept as it was:" followed by the reason, and
    // no new name is given.
    return "the saved game file is damaged (" + slot.error + "); it is kept as " +
           (aside ? aside->filename().string() : std::string("it was: ") + error);
}

// Returns the reason to stop, or nothing when the call may go on. Used as a condition it is
// therefore true when the call is blocked.
std::optional<std::string> Precondition() {
    if (!Platform::SavedGamesEnabled())
        return std::string("saved games are not enabled in the client configuration");
    if (!Platform::IsAuthenticated()) return std::string("the player is not signed in");
    return std::nullopt;
}

std::optional<std::string> Injected(SavedGameClient::Operation operation) {
    return S().failures[static_cast<int>(operation)];
}
} // namespace

// Admits only ASCII letters, digits, '-', '_' and '.', at most 100 of them. With no separators,
// and "." and ".." refused, a name that passes is a single file in the slot folder.
bool SavedGameClient::IsValidName(const std::string& filename) {
    if (filename.empty() || filename.size() > 100 || filename == "." || filename == "..") return false;
    return std::all_of(filename.begin(), filename.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

// The extension is appended, not substituted: "run.1" becomes "run.1.slot", from which stem() in
// FetchAll gets "run.1" back.
std::string SavedGameClient::SlotPath(const std::string& filename) {
    return (fs::path(Platform::CloudFolder()) / FolderName / (filename + SlotExtension)).string();
}

void SavedGameClient::OpenWithAutomaticConflictResolution(
    const std::string& filename, DataSource, ConflictResolutionStrategy strategy,
    std::function<void(const std::string&, const SavedGameMetadata&)> callback) {
    // A bad name is a mistake in the calling code, so it throws at once and the callback is not
    // used.
    if (!IsValidName(filename)) throw std::invalid_argument("'" + filename + "' is not a saved-game name");
    std::string error;
    SavedGameMetadata game;
    game.filename = filename;
    if (auto why = Precondition()) {
        error = *why;
    } else if (auto injected = Injected(Operation::Open)) {
        error = *injected;
    } else {
        Slot slot = LoadSlot(SlotPath(filename));
        // Only an unreadable file makes opening fail. A missing or damaged one opens as version 0
        // with no data, and the damage is reported by the read that follows.
        if (slot.status == Slot::Unreadable) error = "cannot read the saved game: " + slot.error;
        game.isOpen = error.empty();
        game.version = slot.status == Slot::Ok ? slot.version : 0;
        game.lastModified = slot.modified;
        game.length = slot.data.size();
        // Carried along in the metadata because CommitUpdate is where the strategy is applied.
        game.strategy = strategy;
    }
    ++S().count.opens;
    if (!error.empty()) ++S().count.openFailures;
    // Posted even on failure, with copies of the results, since the locals are gone when it runs.
    // An empty callback just drops the answer.
    MainThread::Post([callback = std::move(callback), error, game] {
        if (callback) callback(error, game);
    });
}

void SavedGameClient::ReadBinaryData(
    const SavedGameMetadata& game,
    std::function<void(const std::string&, const std::vector<uint8_t>&)> callback) {
    std::string error;
    std::vector<uint8_t> data;
    if (auto why = Precondition()) {
        error = *why;
    } else if (!game.isOpen) {
        error = "the saved game is not open";
    } else if (auto injected = Injected(Operation::Read)) {
        error = *injected;
    } else {
        const std::string path = SlotPath(game.filename);
        Slot slot = LoadSlot(path);
        // This read reports the damage and moves the file. Once it is moved, the next read finds
        // no slot and returns empty data without an error, as for a new game.
        if (slot.status == Slot::Damaged)
            error = SetAside(path, slot);
        else if (slot.status == Slot::Unreadable)
            error = "cannot read the saved game: " + slot.error;
        else
            data = std::move(slot.data);
    }
    ++S().count.reads;
    if (!error.empty()) ++S().count.readFailures;
    MainThread::Post([callback = std::move(callback), error, data = std::move(data)] {
        if (callback) callback(error, data);
    });
}

// The slot's version rises with each commit, so to save again pass on the metadata from the
// callback. Under UseOriginal, opening at 4 and committing twice with the opened metadata writes
// version 5 first and then fails, because 5 is no longer 4.
void SavedGameClient::CommitUpdate(
    const SavedGameMetadata& game, std::span<const uint8_t> data,
    std::function<void(const std::string&, const SavedGameMetadata&)> callback) {
    std::string error;
    SavedGameMetadata written = game;
    if (auto why = Precondition()) {
        error = *why;
    } else if (!game.isOpen) {
        error = "the saved game is not open";
    } else if (auto injected = Injected(Operation::Write)) {
        error = *injected;
    } else if (data.size() > MaxSlotBytes) {
        error = "the data is larger than " + std::to_string(MaxSlotBytes) + " bytes";
    } else {
        const std::string path = SlotPath(game.filename);
        Slot current = LoadSlot(path);
        if (current.status == Slot::Damaged) SetAside(path, current);
        const int64_t base = current.status == Slot::Ok ? current.version : 0;
        // Takes the higher of the two versions so the number never goes back. Opened at 4 with 6
        // now on disk, the new version is 7. UseOriginal stops there and leaves 6 in place, while
        // another strategy overwrites it.
        written.version = std::max(base, game.version) + 1;
        if (base != game.version && game.strategy == ConflictResolutionStrategy::UseOriginal)
            error = "the saved game changed on another device after it was opened; that version is kept";
    }
    if (error.empty()) {
        const std::string path = SlotPath(game.filename);
        // Set before encoding so that the file and the metadata given to the callback hold the
        // same time.
        written.lastModified = Engine::Clock::FormatIso8601(Engine::Clock::UtcNow());
        written.length = data.size();
        const std::string text =
            SlotFile::Encode(game.filename, {written.version, written.lastModified,
                                             std::vector<uint8_t>(data.begin(), data.end())});
        std::error_code ec;
        // A folder that already exists is not an error here, so this works for the first save and
        // later ones alike.
        fs::create_directories(fs::path(path).parent_path(), ec);
        if (ec)
            error = "cannot create the cloud folder: " + ec.message();
        else
            Engine::JsonReader::WriteFile(path, text, error);
        if (error.empty()) written.isOpen = true;
    }
    ++S().count.writes;
    if (!error.empty()) ++S().count.writeFailures;
    MainThread::Post([callback = std::move(callback), error, written] {
        if (callback) callback(error, written);
    });
}

// Has no callback and reports nothing: a blocked call returns, and removal errors, such as a file
// already gone, are ignored. The game need not be open. The ".bak" beside the slot goes too, so no
// copy stays behind.
void SavedGameClient::Delete(const SavedGameMetadata& game) {
    if (Precondition() || !IsValidName(game.filename)) return;
    std::error_code ec;
    const std::string path = SlotPath(game.filename);
    fs::remove(path, ec);
    fs::remove(path + ".bak", ec);
}

std::vector<SavedGameMetadata> SavedGameClient::FetchAll() {
    std::vector<SavedGameMetadata> list;
    if (Precondition()) return list;
    std::error_code ec;
    const fs::path folder = fs::path(Platform::CloudFolder()) / FolderName;
    // With the error code nothing is thrown: a folder not yet created gives an empty list, and an
    // error midway ends the walk with the games found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        // Looks at the last extension only, so "a.slot.bak" is passed over.
        if (p.extension() != SlotExtension) continue;
        const std::string name = p.stem().string();
        if (!IsValidName(name)) continue;
        Slot slot = LoadSlot(p.string());
        SavedGameMetadata game;
        game.filename = name;
        game.version = slot.status == Slot::Ok ? slot.version : 0;
        // An unreadable file gets the same mark as a damaged one, with version 0 and length 0, so
        // it still shows in the list.
        game.lastModified = slot.status == Slot::Ok ? slot.modified : "damaged";
        game.length = slot.data.size();
        list.push_back(std::move(game));
    }
    // Timestamps in one ISO format sort by time when compared as text, newest first here.
    // "damaged" comes before them because 'd' is greater than a digit. Equal times fall back to
    // the name for a stable order.
    std::sort(list.begin(), list.end(), [](const SavedGameMetadata& a, const SavedGameMetadata& b) {
        return a.lastModified != b.lastModified ? a.lastModified > b.lastModified : a.filename < b.filename;
    });
    return list;
}

void SavedGameClient::ShowSelectSavedGameUI(
    const std::string& title, int maxDisplayedSavedGames, bool showCreateSaveUI, bool showDeleteSaveUI,
    std::function<void(SelectUIStatus, const SavedGameMetadata&)> callback) {
    PlatformViews::ShowSavedGames(title, maxDisplayedSavedGames, showCreateSaveUI, showDeleteSaveUI,
                                  std::move(callback));
}

// Stays in force for later calls of that operation until it is set again with no value.
void SavedGameClient::SetFailure(Operation operation, std::optional<std::string> error) {
    S().failures[static_cast<int>(operation)] = std::move(error);
}

const SavedGameClient::Counters& SavedGameClient::Count() {
    return S().count;
}

} // namespace Sdk::GameServices
