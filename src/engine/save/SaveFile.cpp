/*
 * Holds typed values by key in memory, fills them from a JSON file at open and writes them back on
 * Sync. Loading prefers the main file, then the backup, then the entries that could be read from
 * two damaged files. Entries that cannot be decoded wait in a second map; a key is in one map or
 * the other, not both, and the dump joins them so that a rewrite loses neither. Changes set a
 * dirty flag, which Sync tests first and clears only after a successful write. Before a damaged or
 * misread file is replaced, the code tries to keep a copy beside it.
 */
#include "engine/save/SaveFile.h"

#include <map>
#include <set>
#include <system_error>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/save/JsonReader.h"
#include "engine/save/SaveFormat.h"
#include "engine/save/SaveIo.h"

namespace Engine {
namespace fs = std::filesystem;
using SaveFormat::Value;

namespace {
constexpr const char* LogPrefix = "SaveFile: ";

// The transparent hash, together with std::equal_to<>, lets find take a string_view without
// building a std::string for each lookup. Inserting still needs a real string.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// Appends rather than chains operator+, which GCC 12 misreads at -O2 (-Wrestrict).
std::string Wrapped(char mark, std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back(mark);
    out.append(text);
    out.push_back(mark);
    return out;
}
std::string Quoted(std::string_view key) {
    return Wrapped('"', key);
}
std::string Named(const fs::path& p) {
    return Wrapped('\'', p.native());
}

// The last branch stands for the list of strings without testing for it, so a further scalar type
// needs its own branch above it or error messages would name it wrongly.
template <typename T> const char* TypeNameOf() {
    if constexpr (std::is_same_v<T, bool>)
        return SaveFile::BoolType;
    else if constexpr (std::is_same_v<T, int32_t>)
        return SaveFile::IntType;
    else if constexpr (std::is_same_v<T, int64_t>)
        return SaveFile::LongType;
    else if constexpr (std::is_same_v<T, float>)
        return SaveFile::FloatType;
    else if constexpr (std::is_same_v<T, std::string>)
        return SaveFile::StringType;
    else
        return SaveFile::StringListType;
}

// What one attempt to read a file gave. A file can exist without being whole: after a failed read
// there are no entries, while broken text may still leave those parsed before the break.
struct FileRead {
    SaveIo::ReadStatus status = SaveIo::ReadStatus::Missing;
    std::string text;
    std::string error;
    SaveFormat::ParsedImage parsed;
    bool Exists() const { return status != SaveIo::ReadStatus::Missing; }
    bool Whole() const { return status == SaveIo::ReadStatus::Ok && parsed.complete; }
};

FileRead ReadFile(const fs::path& path) {
    FileRead r;
    r.status = SaveIo::ReadAll(path, r.text, r.error, JsonReader::DefaultMaxBytes);
    if (r.status == SaveIo::ReadStatus::Ok) {
        r.parsed = SaveFormat::Parse(r.text);
        // The parser's reason goes where a read error would be, so callers print one field
        // whichever step failed.
        if (!r.parsed.complete) r.error = r.parsed.error;
    }
    return r;
}
} // namespace

struct SaveFile::Impl {
    fs::path path;
    ValueMap values;
    // Entries of the file that cannot be read; written back untouched until their key is written.
    std::map<std::string, nlohmann::json, std::less<>> unreadable;
    // The file as it was opened, for the copy kept when one of its entries cannot be used.
    std::string openedText;
    bool originalKept = false;
    // Keys already handled by KeepOriginal in this run, whether or not that led to a copy.
    std::set<std::string, std::less<>> checkedKeys;
    // The first write of a run turns the file found at open into the backup; later writes keep it.
    bool backupTaken = false;
    // Memory holds something the main file does not. Loading from the backup or from damaged files
    // sets it too, so the next Sync writes the main file even when no value was changed.
    bool dirty = false;
    // A damaged file that could not be set aside yet; it must be kept before anything replaces it.
    bool asidePending = false;
    // Text of the damaged file as read at open, held so that Sync can try again to set it aside.
    std::string asideContent;

    // Applies the readable entries; returns how many were refused.
    size_t Apply(const std::vector<std::pair<std::string, nlohmann::json>>& entries,
                 const std::string& source, bool keepUnreadable) {
        size_t refused = 0;
        for (const auto& [key, entry] : entries) {
            std::string why;
            if (auto value = SaveFormat::Decode(entry, why)) {
                // Storing a value and erasing the raw entry go together, so a later readable entry
                // fully replaces an unreadable one under the same key.
                values.insert_or_assign(key, std::move(*value));
                unreadable.erase(key);
            } else {
                ++refused;
                // With keepUnreadable the raw entry takes the key over and an earlier value goes.
                // Without it, as when merging bytes, a refused entry leaves the current value
                // alone.
                if (keepUnreadable) {
                    values.erase(key);
                    unreadable.insert_or_assign(key, entry);
                }
                Debug::LogError(std::string(LogPrefix) + "the entry " + Quoted(key) + " of " + source +
                                " cannot be read (" + why + "); " +
                                (keepUnreadable ? "it is kept in the file as it is" : "it is left out"));
            }
        }
        return refused;
    }

    void Forget(std::string_view key) {
        if (auto it = unreadable.find(key); it != unreadable.end()) unreadable.erase(it);
    }

    // True when an earlier copy beside the file holds `entry` under `key`: a value that stays
    // unreadable run after run is kept once, not once per start.
    bool EarlierCopyHolds(const std::string& key, const nlohmann::json& entry) const {
        const std::string prefix = path.filename().string() + SaveFile::DamagedInfix;
        std::error_code ec;
        size_t looked = 0;
        // An empty parent path means the current folder. At most 32 copies are read, in whatever
        // order the folder lists them. A listing error ends the loop with false, which leads the
        // caller to keep one copy more rather than one too few.
        for (fs::directory_iterator it(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec),
             end;
             !ec && it != end && looked < 32; it.increment(ec)) {
            if (it->path().filename().string().rfind(prefix, 0) != 0) continue;
            ++looked;
            std::string text, error;
            if (SaveIo::ReadAll(it->path(), text, error, JsonReader::DefaultMaxBytes) !=
                SaveIo::ReadStatus::Ok)
                continue;
            // The loop binds to a member of the temporary, which keeps the whole parse result
            // alive until the loop ends; a function returning a reference to the entries would
            // not. Completeness is not asked for, since one matching entry is enough.
            for (const auto& [k, e] : SaveFormat::Parse(text).entries)
                if (k == key && e == entry) return true;
        }
        return false;
    }

    // Keeps a copy of the file as opened, once per run, unless an earlier copy already holds what
    // could not be used.
    void KeepOriginal(const std::vector<std::pair<std::string, nlohmann::json>>& suspects) {
        // openedText stays empty after a first start and after a recovery from two damaged files,
        // so there is nothing to copy then.
        if (originalKept || openedText.empty()) return;
        // Each key is looked for once a run: a value read every frame must not read the folder every frame.
        bool held = !suspects.empty();
        // Every suspect must be held for the copy to be skipped. A key checked before counts as
        // held, and after the first miss the && stops further folder reads.
        for (const auto& [key, entry] : suspects)
            held = held && (checkedKeys.contains(key) || EarlierCopyHolds(key, entry));
        // Recorded before the early return, or a value that an earlier copy holds would cause a
        // folder scan on each read.
        for (const auto& [key, entry] : suspects)
            checkedKeys.insert(key);
        if (held) return;
        // Set before the attempt, so a failed copy is logged once and not tried again in this run.
        originalKept = true;
        std::string error;
        auto aside = SaveIo::SetAside(path, openedText, false, error);
        Debug::LogError(std::string(LogPrefix) +
                        (aside ? "a copy of " + Named(path) + " as it was opened is kept as " + Named(*aside)
                               : "no copy of " + Named(path) + " could be kept: " + error));
    }

    // Builds the full file text from both maps. The library's dump throws on text that is not
    // valid UTF-8; Sync catches that, ToBytes does not.
    std::string Dump() const {
        nlohmann::json root = nlohmann::json::object(); // ordered by key, so the file diffs well
        for (const auto& [key, value] : values)
            root[key] = SaveFormat::Encode(value);
        for (const auto& [key, entry] : unreadable)
            if (!root.contains(key)) root[key] = entry;
        return root.dump(2) + "\n";
    }
};

SaveFile::SaveFile(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it. Nothing is written at
// this point: changes made since the last Sync are gone with the object.
SaveFile::~SaveFile() = default;

// If fileName is an absolute path, the path operator drops the data folder and uses fileName
// alone.
std::unique_ptr<SaveFile> SaveFile::Open(std::string_view fileName) {
    return OpenAt(fs::path(Application::PersistentDataPath()) / fs::path(fileName));
}

// Gives back an object whatever the disk does: a folder that cannot be created or a damaged file
// is logged, and the values then live in memory until a Sync succeeds.
std::unique_ptr<SaveFile> SaveFile::OpenAt(const fs::path& path) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    std::unique_ptr<SaveFile> file(new SaveFile(std::move(impl)));
    std::error_code ec;
    if (path.has_parent_path() && !fs::is_directory(path.parent_path(), ec)) {
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            Debug::LogError(std::string(LogPrefix) + "cannot create the folder " + Named(path.parent_path()) +
                            ": " + ec.message() + "; values are kept in memory only");
    }
    file->LoadFromDisk();
    return file;
}

// Runs once, from OpenAt, on empty maps. A whole main file ends the load before the backup is even
// read; unreadable entries inside it do not make it count as damaged.
void SaveFile::LoadFromDisk() {
    Impl& m = *_impl;
    const fs::path backup = BackupPath();
    FileRead main = ReadFile(m.path);
    if (main.Whole()) {
        // Must be set before KeepOriginal, which does nothing while this text is empty.
        m.openedText = main.text;
        if (m.Apply(main.parsed.entries, Named(m.path), true) > 0) {
            // The entries stay in the file; a copy of the original is kept besides, once.
            Debug::LogError(std::string(LogPrefix) + Named(m.path) + " has unreadable entries");
            // All unreadable entries go in one call, because at most one copy is made in a run and
            // it has to cover them all.
            m.KeepOriginal({m.unreadable.begin(), m.unreadable.end()});
        }
        return;
    }

    std::string story;
    if (main.Exists()) {
        std::string error;
        auto aside = SaveIo::SetAside(m.path, main.text, true, error);
        story = Named(m.path) + " cannot be read (" + main.error + "); ";
        if (aside) {
            story += "it is kept as " + Named(*aside) + "; ";
        } else {
            story += "it could not be set aside (" + error + ") and will not be written over; ";
            // Sync sees this flag and refuses to write until the damaged file is kept or no longer
            // there.
            m.asidePending = true;
            m.asideContent = main.text;
        }
    }

    FileRead bak = ReadFile(backup);
    if (bak.Whole()) {
        // The values now come from the backup, so its text is what a later KeepOriginal has to
        // preserve.
        m.openedText = bak.text;
        m.Apply(bak.parsed.entries, Named(backup), true);
        m.dirty = true;
        if (!main.Exists()) story = Named(m.path) + " is missing; ";
        Debug::LogError(std::string(LogPrefix) + story + "the values of the backup " + Named(backup) +
                        " are used");
        return;
    }
    // Nothing is logged and dirty stays false, so no file appears until something is stored and
    // synced.
    if (!main.Exists() && !bak.Exists()) return; // a first start

    if (bak.Exists()) {
        std::string error;
        auto aside = SaveIo::SetAside(backup, bak.text, true, error);
        story += "the backup " + Named(backup) + " cannot be read either (" + bak.error + ")" +
                 (aside ? ", it is kept as " + Named(*aside) : std::string()) + "; ";
    } else {
        story += "there is no backup; ";
    }
    // Both are damaged: take every entry that was read to its end, the newer file winning.
    m.Apply(bak.parsed.entries, Named(backup), true);
    // Applied second so that it wins: a key with 5 in the backup and 7 here ends as 7. A file
    // whose bytes could not be read adds no entries.
    m.Apply(main.parsed.entries, Named(m.path), true);
    m.dirty = true;
    Debug::LogError(std::string(LogPrefix) + story + "starting with the " + std::to_string(m.values.size()) +
                    " entries that could be recovered");
}

// A missing key gives the default silently, and so does one whose entry is unreadable; a value of
// another type gives it with an error. The method is const, yet KeepOriginal still changes the
// Impl behind the pointer.
template <SaveScalar T> T SaveFile::Load(std::string_view key, const T& defaultValue) const {
    auto it = _impl->values.find(key);
    if (it == _impl->values.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    // Widening loses nothing, so a stored int32_t 7 can be read as int64_t. The reverse is refused
    // whatever the number: a stored int64_t 7 read as int32_t gives the default.
    if constexpr (std::is_same_v<T, int64_t>)
        if (const int32_t* narrow = std::get_if<int32_t>(&it->second)) return *narrow;
    Debug::LogError(std::string(LogPrefix) + "the value of " + Quoted(key) + " is a " +
                    SaveFormat::TypeName(it->second) + ", not a " + TypeNameOf<T>() +
                    "; the default is used");
    // The game will likely write its default over it: the value must survive somewhere.
    _impl->KeepOriginal({{std::string(key), SaveFormat::Encode(it->second)}});
    return defaultValue;
}

template <SaveScalar T> bool SaveFile::Save(std::string_view key, T value) {
    // Text is checked on the way in because one bad string would make the dump throw, and then
    // Sync could write none of the values.
    if constexpr (std::is_same_v<T, std::string>) {
        if (!SaveFormat::IsValidUtf8(value)) {
            Debug::LogError(std::string(LogPrefix) + "the text for " + Quoted(key) +
                            " is not valid UTF-8; not stored");
            return false;
        }
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        for (const auto& item : value)
            if (!SaveFormat::IsValidUtf8(item)) {
                Debug::LogError(std::string(LogPrefix) + "the list for " + Quoted(key) +
                                " holds text that is not valid UTF-8; not stored");
                return false;
            }
    }
    auto it = _impl->values.find(key);
    if (it == _impl->values.end()) {
        if (!SaveFormat::IsValidUtf8(key)) {
            Debug::LogError(std::string(LogPrefix) + "a key that is not valid UTF-8 cannot be stored");
            return false;
        }
        _impl->values.emplace(std::string(key), Value(std::move(value)));
        // The new value takes the place of a raw entry that could not be read, so the key stays in
        // one map only.
        _impl->Forget(key);
        _impl->dirty = true;
        return true;
    }
    // Storing an equal scalar leaves dirty alone and saves a write. 0.0f and -0.0f compare equal,
    // so for floats the sign bit decides and swapping one for the other counts as a change. Lists
    // are not compared: storing an equal list still marks the file dirty.
    if constexpr (!std::is_same_v<T, std::vector<std::string>>) {
        if (const T* current = std::get_if<T>(&it->second); current && *current == value) {
            // Same bits for floats (NaN included) so that nothing changes is not written again.
            if constexpr (!std::is_same_v<T, float>)
                return true;
            else if (std::signbit(*current) == std::signbit(value))
                return true;
        }
    }
    // The new value may have another type than the stored one; it replaces it without an error.
    it->second = std::move(value);
    _impl->dirty = true;
    return true;
}

// The template bodies are in this source file, so other files can link only against the types
// instantiated here. A further scalar type needs a line for Load and one for Save.
template bool SaveFile::Load<bool>(std::string_view, const bool&) const;
template int32_t SaveFile::Load<int32_t>(std::string_view, const int32_t&) const;
template int64_t SaveFile::Load<int64_t>(std::string_view, const int64_t&) const;
template float SaveFile::Load<float>(std::string_view, const float&) const;
template std::string SaveFile::Load<std::string>(std::string_view, const std::string&) const;
template std::vector<std::string>
SaveFile::Load<std::vector<std::string>>(std::string_view, const std::vector<std::string>&) const;
template bool SaveFile::Save<bool>(std::string_view, bool);
template bool SaveFile::Save<int32_t>(std::string_view, int32_t);
template bool SaveFile::Save<int64_t>(std::string_view, int64_t);
template bool SaveFile::Save<float>(std::string_view, float);
template bool SaveFile::Save<std::string>(std::string_view, std::string);
template bool SaveFile::Save<std::vector<std::string>>(std::string_view, std::vector<std::string>);

const nlohmann::json* SaveFile::FindRecordMap(std::string_view key) const {
    auto it = _impl->values.find(key);
    if (it == _impl->values.end()) return nullptr;
    // The pointer leads into the stored value. Adding other keys leaves it valid, as unordered_map
    // does not move its elements, but storing, merging or deleting this key can change or destroy
    // what it points to.
    if (const auto* map = std::get_if<SaveFormat::RecordMap>(&it->second)) return &map->records;
    Debug::LogError(std::string(LogPrefix) + "the value of " + Quoted(key) + " is a " +
                    SaveFormat::TypeName(it->second) + ", not a " + RecordMapType + "; the default is used");
    _impl->KeepOriginal({{std::string(key), SaveFormat::Encode(it->second)}});
    return nullptr;
}

bool SaveFile::StoreRecordMap(std::string_view key, nlohmann::json records) {
    if (!SaveFormat::IsValidUtf8(key) || !SaveFormat::IsValidUtf8Json(records)) {
        Debug::LogError(std::string(LogPrefix) + "the records for " + Quoted(key) +
                        " hold text that is not valid UTF-8; not stored");
        return false;
    }
    // Replaces whatever type was stored under the key and marks the file dirty even when the
    // records are equal to the old ones.
    _impl->values.insert_or_assign(std::string(key), Value(SaveFormat::RecordMap{std::move(records)}));
    _impl->Forget(key);
    _impl->dirty = true;
    return true;
}

void SaveFile::LogRecordError(std::string_view key, std::string_view what) {
    Debug::LogError(std::string(LogPrefix) + "the records of " + Quoted(key) + " cannot be converted (" +
                    std::string(what) + "); the default is used");
}

// An entry that is in the file but could not be read counts as absent here, as it does for Keys
// and Count.
bool SaveFile::KeyExists(std::string_view key) const {
    return _impl->values.find(key) != _impl->values.end();
}

// The raw entry has to go too, or the dump would write it back. The result speaks only of readable
// values: removing nothing but a raw entry returns false, yet still marks the file dirty.
bool SaveFile::DeleteKey(std::string_view key) {
    if (auto raw = _impl->unreadable.find(key); raw != _impl->unreadable.end()) {
        _impl->unreadable.erase(raw);
        _impl->dirty = true;
    }
    auto it = _impl->values.find(key);
    if (it == _impl->values.end()) return false;
    _impl->values.erase(it);
    _impl->dirty = true;
    return true;
}

std::vector<std::string> SaveFile::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_impl->values.size());
    for (const auto& [key, value] : _impl->values)
        keys.push_back(key);
    // The hash map has no stable order, so sorting is what makes the result repeatable.
    std::sort(keys.begin(), keys.end());
    return keys;
}
size_t SaveFile::Count() const {
    return _impl->values.size();
}
bool SaveFile::HasUnsavedChanges() const {
    return _impl->dirty;
}
const fs::path& SaveFile::Path() const {
    return _impl->path;
}
fs::path SaveFile::BackupPath() const {
    fs::path backup = _impl->path;
    // += appends to the file name itself; /= would make the suffix a file inside a folder of that
    // name.
    backup += BackupSuffix;
    return backup;
}

// Returns true when there is nothing to write. The order matters: the damaged file is kept first,
// the whole text is encoded next, and only then is the target replaced, so a failure in an early
// step leaves the target's content unwritten.
bool SaveFile::Sync() {
    Impl& m = *_impl;
    if (!m.dirty) return true;
    std::error_code ec;
    if (m.path.has_parent_path()) fs::create_directories(m.path.parent_path(), ec);
    if (m.asidePending) {
        std::string error;
        // If the damaged file has disappeared since the open, there is nothing left to protect and
        // the write may go on.
        if (fs::exists(m.path, ec) && !SaveIo::SetAside(m.path, m.asideContent, true, error)) {
            Debug::LogError(std::string(LogPrefix) + "the damaged file " + Named(m.path) +
                            " still cannot be set aside (" + error + "); it is not written over");
            return false;
        }
        m.asidePending = false;
        m.asideContent.clear();
    }
    std::string text;
    try {
        text = m.Dump();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(LogPrefix) + "cannot encode the values: " + e.what());
        return false;
    }
    std::string error;
    // Only the first successful write passes a backup path. Later ones pass an empty path, so the
    // backup keeps the state from the start of the run.
    if (!SaveIo::WriteAtomically(m.path, text, m.backupTaken ? fs::path() : BackupPath(), error)) {
        Debug::LogError(std::string(LogPrefix) + "the save could not be written (" + error + "); " +
                        Named(m.path) + " is unchanged and the values are kept in memory");
        return false;
    }
    // Reached only after a successful write; after a failure dirty stays set and the next call
    // tries again.
    m.dirty = false;
    m.backupTaken = true;
    return true;
}

// Gives the text Sync would write, with unsaved changes and unreadable entries included. It leaves
// dirty as it was.
std::vector<uint8_t> SaveFile::ToBytes() const {
    std::string text = _impl->Dump();
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Text that does not parse as a whole changes nothing, but entries are then judged one by one:
// with 2 of 5 refused, the other 3 overwrite the current values and the result is still false.
bool SaveFile::MergeBytes(std::span<const uint8_t> image) {
    std::string_view text(reinterpret_cast<const char*>(image.data()), image.size());
    if (text.size() > JsonReader::DefaultMaxBytes) {
        Debug::LogError(std::string(LogPrefix) + "the byte image is larger than " +
                        std::to_string(JsonReader::DefaultMaxBytes) + " bytes; nothing is merged");
        return false;
    }
    SaveFormat::ParsedImage parsed = SaveFormat::Parse(text);
    if (!parsed.complete) {
        Debug::LogError(std::string(LogPrefix) + "the byte image cannot be read (" + parsed.error +
                        "); nothing is merged");
        return false;
    }
    size_t refused = _impl->Apply(parsed.entries, "the byte image", false);
    // When all entries are refused, or there are none, no value has changed and dirty is left
    // alone.
    if (refused < parsed.entries.size()) _impl->dirty = true;
    return refused == 0;
}

} // namespace Engine
