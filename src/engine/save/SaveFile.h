#pragma once
// A typed key-value file, cached whole in memory. Reads and writes touch only the cache; the file is
// read once at open and written whole by Sync(), crash-safe (temporary file, fsync, rename, backup).
// Damaged files are set aside under a new name, never overwritten or deleted.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

// The value types a save file keeps besides record maps (see SaveRecords.h).
template <typename T>
concept SaveScalar = std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<std::string>>;

template <typename T> struct IsRecordMap : std::false_type {};
template <typename R> struct IsRecordMap<std::map<std::string, R>> : std::true_type {};

class SaveFile {
public:
    // Opens `fileName` in the persistent data folder, creating the folder when needed.
    static std::unique_ptr<SaveFile> Open(std::string_view fileName);
    static std::unique_ptr<SaveFile> OpenAt(const std::filesystem::path& path);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // The stored value, or `defaultValue` when the key is absent. A value of another type is the
    // default plus a logged error; a stored 32-bit integer may be read as a 64-bit one.
    template <SaveScalar T> T Load(std::string_view key, const T& defaultValue) const;
    // Replaces any earlier value and its type. Text that is not valid UTF-8 (in the key or the
    // value) is refused with a logged error, since the file could not hold it faithfully.
    template <SaveScalar T> bool Save(std::string_view key, T value);

    // Maps from a name to a record; the record type converts itself to and from JSON the usual
    // nlohmann way (to_json / from_json). Defined in engine/save/SaveRecords.h.
    template <typename R>
    std::map<std::string, R> LoadRecords(std::string_view key,
                                         const std::map<std::string, R>& defaultValue) const;
    template <typename R> bool SaveRecords(std::string_view key, const std::map<std::string, R>& value);

    bool KeyExists(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    std::vector<std::string> Keys() const;
    size_t Count() const;

    // Writes the whole cache when it differs from the file. On failure the old file is left as it
    // was, the values stay in memory and the error is logged.
    bool Sync();
    bool HasUnsavedChanges() const;

    // The whole cache in the file's format, and the reverse: every well-formed entry of `image`
    // replaces the cached value of its key; other cached keys stay. An image that does not parse
    // changes nothing. Returns false (and logs) when anything was refused.
    std::vector<uint8_t> ToBytes() const;
    bool MergeBytes(std::span<const uint8_t> image);

    const std::filesystem::path& Path() const;
    std::filesystem::path BackupPath() const;

    // Type names as they appear in the file.
    static constexpr const char* BoolType = "bool";
    static constexpr const char* IntType = "int";
    static constexpr const char* LongType = "long";
    static constexpr const char* FloatType = "float";
    static constexpr const char* StringType = "string";
    static constexpr const char* StringListType = "string_list";
    static constexpr const char* RecordMapType = "record_map";
    static constexpr const char* BackupSuffix = ".bak";
    static constexpr const char* TempSuffix = ".tmp";
    static constexpr const char* DamagedInfix = ".damaged-";

    // Plumbing for SaveRecords.h: the records object under `key`, or null (absent, or another
    // type, which is logged).
    const nlohmann::json* FindRecordMap(std::string_view key) const;
    bool StoreRecordMap(std::string_view key, nlohmann::json records);
    static void LogRecordError(std::string_view key, std::string_view what);

private:
    struct Impl;
    explicit SaveFile(std::unique_ptr<Impl> impl);
    void LoadFromDisk();
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
