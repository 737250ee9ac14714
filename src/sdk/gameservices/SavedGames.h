#pragma once
// The platform's saved games: named slots in the cloud folder, one file each
// ("<cloud>/saved_games/<name>.slot"), opened with automatic conflict resolution, read, written
// and deleted, and the platform's selection view. Answers come on a later frame; an error text is
// empty on success. Slot names are plain file names (letters, digits, '-', '_', '.'), never paths.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sdk/gameservices/SlotFile.h"

namespace Sdk::GameServices {

enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
// How the platform settles another device's write between this one's open and its write: the
// newest save (this write) wins, or the version found at open time is kept.
enum class ConflictResolutionStrategy { UseMostRecentlySaved, UseOriginal };
enum class SelectUIStatus { SavedGameSelected, UserClosedUI };

struct SavedGameMetadata {
    std::string filename;
    bool isOpen = false;
    int64_t version = 0;      // 0: never written
    std::string lastModified; // ISO-8601 UTC, empty when never written
    size_t length = 0;
    ConflictResolutionStrategy strategy = ConflictResolutionStrategy::UseMostRecentlySaved;
};

class SavedGameClient {
public:
    static constexpr const char* FolderName = "saved_games";
    static constexpr size_t MaxSlotBytes = SlotFile::MaxDataBytes;
    static constexpr const char* OpenOperationName = "OpenWithAutomaticConflictResolution";

    // Throws std::invalid_argument for a name that is not a plain file name.
    static void OpenWithAutomaticConflictResolution(
        const std::string& filename, DataSource source, ConflictResolutionStrategy strategy,
        std::function<void(const std::string& error, const SavedGameMetadata& game)> callback);
    static void
    ReadBinaryData(const SavedGameMetadata& game,
                   std::function<void(const std::string& error, const std::vector<uint8_t>& data)> callback);
    static void
    CommitUpdate(const SavedGameMetadata& game, std::span<const uint8_t> data,
                 std::function<void(const std::string& error, const SavedGameMetadata& game)> callback);
    static void Delete(const SavedGameMetadata& game);
    // Every slot of the player, most recent first.
    static std::vector<SavedGameMetadata> FetchAll();

    static void ShowSelectSavedGameUI(const std::string& title, int maxDisplayedSavedGames,
                                      bool showCreateSaveUI, bool showDeleteSaveUI,
                                      std::function<void(SelectUIStatus, const SavedGameMetadata&)> callback);

    // Failure injection: while set, the operation fails with this error text.
    enum class Operation { Open, Read, Write };
    static void SetFailure(Operation operation, std::optional<std::string> error);

    struct Counters {
        int opens = 0, openFailures = 0;
        int reads = 0, readFailures = 0;
        int writes = 0, writeFailures = 0;
    };
    static const Counters& Count();

    static bool IsValidName(const std::string& filename);
    static std::string SlotPath(const std::string& filename);
};

} // namespace Sdk::GameServices
