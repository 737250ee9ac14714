#include "sdk/gameservices/SavedGames.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/save/JsonReader.h"
#include "engine/save/SaveIo.h"
#include "sdk/MainThread.h"
#include "sdk/gameservices/GamePlatform.h"
#include "sdk/gameservices/PlatformViews.h"

namespace Sdk::GameServices {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
constexpr const char* SlotExtension = ".slot";

struct State {
    std::optional<std::string> failures[3];
    SavedGameClient::Counters count;
};
State& S() {
    static State state;
    return state;
}
Engine::ProcessReset gReset([] { S() = State{}; });

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::span<const uint8_t> data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3) {
        uint32_t n = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < data.size()) n |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (i + 2 < data.size()) n |= data[i + 2];
        out.push_back(Alphabet[(n >> 18) & 63]);
        out.push_back(Alphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < data.size() ? Alphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < data.size() ? Alphabet[n & 63] : '=');
    }
    return out;
}

std::optional<std::vector<uint8_t>> FromBase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            if (last && text[i + k] == '=' && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return std::nullopt;
            v[k] = value(text[i + k]);
            if (v[k] < 0) return std::nullopt;
        }
        const uint32_t n = static_cast<uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(n));
    }
    return out;
}

// FNV-1a, enough to tell a damaged file from a good one.
std::string Checksum(std::span<const uint8_t> data) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : data) {
        h ^= b;
        h *= 1099511628211ull;
    }
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return buffer;
}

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
    // Base64 and the fields add about a third to the bytes themselves.
    const size_t maxFileBytes = SavedGameClient::MaxSlotBytes * 2;
    std::string error;
    switch (Engine::JsonReader::ReadText(path, slot.raw, error, maxFileBytes)) {
    case Engine::JsonReader::TextStatus::Missing:
        return slot;
    case Engine::JsonReader::TextStatus::Ok:
        break;
    case Engine::JsonReader::TextStatus::TooLarge:
    case Engine::JsonReader::TextStatus::NotRegular:
        slot.status = Slot::Damaged;
        slot.error = error;
        return slot;
    case Engine::JsonReader::TextStatus::Failed:
        slot.status = Slot::Unreadable;
        slot.error = error;
        return slot;
    }
    Json j;
    Engine::JsonReader::Limits limits;
    limits.maxBytes = maxFileBytes;
    if (!Engine::JsonReader::Parse(slot.raw, j, error, limits)) {
        slot.status = Slot::Damaged;
        slot.error = error;
        return slot;
    }
    try {
        if (!j.is_object() || j.value("format", 0) != 1) throw std::runtime_error("not a saved game");
        slot.version = j.at("version").get<int64_t>();
        slot.modified = j.at("modified").get<std::string>();
        const auto length = j.at("length").get<size_t>();
        auto data = FromBase64(j.at("data").get<std::string>());
        if (!data) throw std::runtime_error("the data is not base64");
        if (data->size() != length) throw std::runtime_error("the data has the wrong length");
        if (Checksum(*data) != j.at("checksum").get<std::string>())
            throw std::runtime_error("the data does not match its checksum");
        if (slot.version < 1) throw std::runtime_error("the version is not positive");
        slot.data = std::move(*data);
        slot.status = Slot::Ok;
    } catch (const std::exception& e) {
        slot.status = Slot::Damaged;
        slot.error = e.what();
        slot.data.clear();
    }
    return slot;
}

// A damaged slot is moved aside, never overwritten, and the slot reads as empty afterwards.
std::string SetAside(const std::string& path, Slot& slot) {
    std::string error;
    auto aside = Engine::SaveIo::SetAside(path, slot.raw, true, error);
    return "the saved game file is damaged (" + slot.error + "); it is kept as " +
           (aside ? aside->filename().string() : std::string("it was: ") + error);
}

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

bool SavedGameClient::IsValidName(const std::string& filename) {
    if (filename.empty() || filename.size() > 100 || filename == "." || filename == "..") return false;
    return std::all_of(filename.begin(), filename.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

std::string SavedGameClient::SlotPath(const std::string& filename) {
    return (fs::path(Platform::CloudFolder()) / FolderName / (filename + SlotExtension)).string();
}

void SavedGameClient::OpenWithAutomaticConflictResolution(
    const std::string& filename, DataSource, ConflictResolutionStrategy strategy,
    std::function<void(const std::string&, const SavedGameMetadata&)> callback) {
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
        if (slot.status == Slot::Unreadable) error = "cannot read the saved game: " + slot.error;
        game.isOpen = error.empty();
        game.version = slot.status == Slot::Ok ? slot.version : 0;
        game.lastModified = slot.modified;
        game.length = slot.data.size();
        game.strategy = strategy;
    }
    ++S().count.opens;
    if (!error.empty()) ++S().count.openFailures;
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
        written.version = std::max(base, game.version) + 1;
        if (base != game.version && game.strategy == ConflictResolutionStrategy::UseOriginal)
            error = "the saved game changed on another device after it was opened; that version is kept";
    }
    if (error.empty()) {
        const std::string path = SlotPath(game.filename);
        written.lastModified = Engine::Clock::FormatIso8601(Engine::Clock::UtcNow());
        written.length = data.size();
        const Json j = {{"format", 1},
                        {"name", game.filename},
                        {"version", written.version},
                        {"modified", written.lastModified},
                        {"length", data.size()},
                        {"checksum", Checksum(data)},
                        {"data", Base64(data)}};
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        if (ec)
            error = "cannot create the cloud folder: " + ec.message();
        else
            Engine::JsonReader::WriteFile(path, j.dump(), error);
        if (error.empty()) written.isOpen = true;
    }
    ++S().count.writes;
    if (!error.empty()) ++S().count.writeFailures;
    MainThread::Post([callback = std::move(callback), error, written] {
        if (callback) callback(error, written);
    });
}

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
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (p.extension() != SlotExtension) continue;
        const std::string name = p.stem().string();
        if (!IsValidName(name)) continue;
        Slot slot = LoadSlot(p.string());
        SavedGameMetadata game;
        game.filename = name;
        game.version = slot.status == Slot::Ok ? slot.version : 0;
        game.lastModified = slot.status == Slot::Ok ? slot.modified : "damaged";
        game.length = slot.data.size();
        list.push_back(std::move(game));
    }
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

void SavedGameClient::SetFailure(Operation operation, std::optional<std::string> error) {
    S().failures[static_cast<int>(operation)] = std::move(error);
}

const SavedGameClient::Counters& SavedGameClient::Count() {
    return S().count;
}

} // namespace Sdk::GameServices
