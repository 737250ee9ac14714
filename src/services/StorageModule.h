#pragma once
// Local storage: typed key-value pairs in one save file, read into memory when storage starts and
// written back whole only when the application regains focus, is paused or quits. Also the storage
// side of cloud sync: the set of synchronizable key names and whole-store byte images.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "services/MonoSingleton.h"

namespace VelvetineCore {

class StorageModule : public MonoSingleton<StorageModule> {
public:
    static constexpr const char* TypeName = "VelvetineCore::StorageModule";
    static constexpr const char* SyncHashSet = "SyncHashSet";
    static constexpr const char* CloudSynced = "SyncedToCloud";

    static constexpr const char* GetValueNotInitialized =
        "StorageModule->GetValue<T>: StorageModule is not initialized, make sure you initialize it before "
        "calling to "
        "it's functions!";
    static constexpr const char* SetValueNotInitialized =
        "StorageModule->SetValue: StorageModule is not initialized, make sure you initialize it before "
        "calling to "
        "it's functions!";
    static constexpr const char* HasKeyNotInitialized =
        "StorageModule->HasKey: StorageModule is not initialized, make sure you initialize it before calling "
        "to "
        "it's functions!";
    static constexpr const char* SetSynchronizableKeyNotInitialized =
        "StorageModule->SetSynchronizableKey: StorageModule is not initialized, make sure you initialize it "
        "before "
        "calling to it's functions!";
    static constexpr const char* HasSynchronizableKeyNotInitialized =
        "StorageModule->HasSynchronizableKey: StorageModule is not initialized, make sure you initialize it "
        "before "
        "calling to it's functions!";
    static constexpr const char* GetSynchronizableHashSetNotInitialized =
        "GetSynchronizableHashSet: StorageModule is not initialized, make sure you initialize it before "
        "calling to "
        "it's functions!";
    static constexpr const char* SetSynchronizableHashSetNotInitialized =
        "SetSynchronizableHashSet: StorageModule is not initialized, make sure you initialize it before "
        "calling to "
        "it's functions!";
    static constexpr const char* ReadSaveAsBytesNotInitialized =
        "StorageModule->ReadSaveAsBytes: StorageModule is not initialized, make sure you initialize it "
        "before "
        "calling to it's functions!";
    static constexpr const char* WriteBytesToSaveNotInitialized =
        "StorageModule->WriteBytesToSave: StorageModule is not initialized, make sure you initialize it "
        "before "
        "calling to it's functions!";
    // "StorageModule: Key " + "\"key\"" + " not exists"
    static std::string KeyNotExistsText(std::string_view key) {
        return "StorageModule: Key \"" + std::string(key) + "\" not exists";
    }

    // Starts storage; idempotent. Creates the instance when there is none (its creation step opens
    // the file), so it needs a live runtime.
    static void Initialize();
    static bool IsInitialized();

    // T is bool, int32_t, int64_t, float, std::string, std::vector<std::string>, or a
    // std::map<std::string, R> of records (include engine/save/SaveRecords.h for those).
    template <typename T> static T GetValue(std::string_view key, T defaultValue) {
        StorageModule* storage = Ready();
        if (!storage) {
            Engine::Debug::LogError(GetValueNotInitialized);
            return defaultValue;
        }
        return storage->Get<T>(key, std::move(defaultValue));
    }
    static std::string GetValue(std::string_view key, const char* defaultValue) {
        return GetValue<std::string>(key, std::string(defaultValue));
    }
    template <typename T> static void SetValue(std::string_view key, T value) {
        StorageModule* storage = Ready();
        if (!storage) {
            Engine::Debug::LogError(SetValueNotInitialized);
            return;
        }
        storage->Set<T>(key, std::move(value));
    }
    static void SetValue(std::string_view key, const char* value) {
        SetValue<std::string>(key, std::string(value));
    }
    static bool HasKey(std::string_view key);

    // Cloud sync, storage side.
    static void SetSynchronizableKey(const std::string& key);
    static bool HasSynchronizableKey(const std::string& key);
    static std::optional<std::vector<std::string>> GetSynchronizableHashSet();
    static void SetSynchronizableHashSet(const std::vector<std::string>& newSet);
    // Stored "SyncedToCloud", false when absent. Writing false asks the game services for a cloud write.
    static bool SyncedToCloud();
    static void SetSyncedToCloud(bool value);
    static std::optional<std::vector<uint8_t>> ReadSaveAsBytes();
    // Keys in `data` replace local ones; other local keys stay. False (logged) if anything was refused.
    static bool WriteBytesToSave(std::span<const uint8_t> data);

    // Writes the file now if anything changed; false when it could not be written (logged).
    static bool Flush();
    // Values that are not in the file yet, e.g. because the last write failed.
    static bool HasUnsavedChanges();

protected:
    void Init() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    // Replaces the base's quit handling: flush, and stay registered for other quit handlers.
    void OnApplicationQuit() override;

private:
    static StorageModule* Ready() {
        StorageModule* storage = HasInstance() ? Instance() : nullptr;
        return storage && storage->_isInitialized ? storage : nullptr;
    }
    template <typename T> T Get(std::string_view key, T defaultValue) const {
        if (!HasKeyPrivate(key)) {
            Engine::Debug::Log(KeyNotExistsText(key));
            return defaultValue;
        }
        if constexpr (Engine::IsRecordMap<T>::value)
            return _file->LoadRecords(key, defaultValue);
        else
            return _file->Load<T>(key, defaultValue);
    }
    template <typename T> void Set(std::string_view key, T value) {
        if constexpr (Engine::IsRecordMap<T>::value)
            _file->SaveRecords(key, value);
        else
            _file->Save<T>(key, std::move(value));
    }
    bool HasKeyPrivate(std::string_view key) const { return _file->KeyExists(key); }
    void SetSynchronizable(const std::string& key);
    bool HasSynchronizable(const std::string& key) const;
    void FollowRuntime();
    void Sync();

    std::unique_ptr<Engine::SaveFile> _file;
    bool _isInitialized = false;
};

} // namespace VelvetineCore
