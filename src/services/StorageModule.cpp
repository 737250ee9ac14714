/*
 * Puts static, checked entry points in front of one save file owned by the singleton instance.
 * Public calls go through Ready, which yields the instance only after Initialize has opened the
 * file; otherwise they return a fallback, and most log an error. Values change in memory through
 * Get and Set, and Sync passes them to disk on application events or through Flush. The cloud
 * bookkeeping, a list of key names and a synced flag, is stored under ordinary keys in that same
 * file.
 */
#include "services/StorageModule.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "services/GlobalConstants.h"
#include "services/ServiceProvider.h"

namespace VelvetineCore {

void StorageModule::Initialize() {
    if (!HasInstance()) CreateInstance(true);
    StorageModule* storage = HasInstance() ? Instance() : nullptr;
    // Creating the instance can already have opened the file through Init, which calls back into
    // this method. Returning here keeps the file from being opened twice and the runtime handlers
    // from being subscribed twice.
    if (!storage || storage->_isInitialized) return;
    storage->_file = Engine::SaveFile::Open(GlobalConstants::LocalSaveFilePath);
    storage->_isInitialized = true;
    storage->FollowRuntime();
    // A fresh store has nothing to send to the cloud.
    if (!storage->HasKeyPrivate(CloudSynced)) storage->Set<bool>(CloudSynced, true);
}

bool StorageModule::IsInitialized() {
    return Ready() != nullptr;
}

// Covers an instance that comes to life without a call to Initialize; the flag stops the two
// methods from calling each other again.
void StorageModule::Init() {
    if (!_isInitialized) Initialize();
}

bool StorageModule::HasKey(std::string_view key) {
    StorageModule* storage = Ready();
    if (!storage) {
        Engine::Debug::LogError(HasKeyNotInitialized);
        return false;
    }
    return storage->HasKeyPrivate(key);
}

void StorageModule::SetSynchronizableKey(const std::string& key) {
    StorageModule* storage = Ready();
    if (!storage) {
        Engine::Debug::LogError(SetSynchronizableKeyNotInitialized);
        return;
    }
    storage->SetSynchronizable(key);
}

// Adds a name at most once. A name already in the list returns early, so repeating the call
// neither clears the synced flag nor asks for another cloud write.
void StorageModule::SetSynchronizable(const std::string& key) {
    std::vector<std::string> set;
    if (HasKeyPrivate(SyncHashSet)) {
        set = Get<std::vector<std::string>>(SyncHashSet, {});
        if (std::find(set.begin(), set.end(), key) != set.end()) return;
    }
    set.push_back(key);
    // The list is stored before the flag is cleared, because clearing it asks for a cloud write at
    // once and that write should find the new name.
    Set(SyncHashSet, std::move(set));
    SetSyncedToCloud(false);
}

bool StorageModule::HasSynchronizableKey(const std::string& key) {
    StorageModule* storage = Ready();
    if (!storage) {
        Engine::Debug::LogError(HasSynchronizableKeyNotInitialized);
        return false;
    }
    return storage->HasSynchronizable(key);
}

bool StorageModule::HasSynchronizable(const std::string& key) const {
    if (!HasKeyPrivate(SyncHashSet)) return false;
    auto set = Get<std::vector<std::string>>(SyncHashSet, {});
    return std::find(set.begin(), set.end(), key) != set.end();
}

// Empty both when storage is not ready and when no list was ever stored; only the first case logs
// an error.
std::optional<std::vector<std::string>> StorageModule::GetSynchronizableHashSet() {
    StorageModule* storage = Ready();
    if (!storage) {
        Engine::Debug::LogError(GetSynchronizableHashSetNotInitialized);
        return std::nullopt;
    }
    if (!storage->HasKeyPrivate(SyncHashSet)) return std::nullopt;
    return storage->Get<std::vector<std::string>>(SyncHashSet, {});
}

// Replaces the whole list as given: duplicates are not removed, and unlike SetSynchronizable it
// leaves the synced flag alone.
void StorageModule::SetSynchronizableHashSet(const std::vector<std::string>& newSet) {
    StorageModule* storage = Ready();
    if (!storage) {
        Engine::Debug::LogError(SetSynchronizableHashSetNotInitialized);
        return;
    }
    storage->Set(SyncHashSet, newSet);
}

bool StorageModule::SyncedToCloud() {
    return GetValue<bool>(CloudSynced, false);
}

void StorageModule::SetSyncedToCloud(bool value) {
    // Stored first, so the flag already reads false when the game services are asked to sync.
    SetValue<bool>(CloudSynced, value);
    if (!value)
        // The locator may be gone (after its quit) or not built yet; then there is no one to ask.
        if (BaseGameServicesProvider* services = ServiceProvider::GameServices())
            services->SyncToCloud(false);
}

std::optional<std::vector<uint8_t>> StorageModule::ReadSaveAsBytes() {
    StorageModule* storage = Ready();
    if (!storage) {
        Engine::Debug::LogError(ReadSaveAsBytesNotInitialized);
        return std::nullopt;
    }
    return storage->_file->ToBytes();
}

// The bookkeeping keys live in the same store, so an image that carries the name list or the
// synced flag replaces the local ones too.
bool StorageModule::WriteBytesToSave(std::span<const uint8_t> data) {
    StorageModule* storage = Ready();
    if (!storage) {
        Engine::Debug::LogError(WriteBytesToSaveNotInitialized);
        return false;
    }
    return storage->_file->MergeBytes(data);
}

void StorageModule::OnApplicationFocus(bool focused) {
    if (focused) Sync();
}
void StorageModule::OnApplicationPause(bool paused) {
    if (paused) Sync();
}
void StorageModule::OnApplicationQuit() {
    Sync();
}

void StorageModule::FollowRuntime() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // Without a runtime there is nothing to subscribe to, and saving rests on the component's own
    // handlers and Flush.
    if (!runtime) return;
    // The runtime raises these after every component's handler ran, so a value written in a later
    // handler (the last session time at quit) still reaches the disk at this moment. Nothing is
    // written when nothing changed since the flush of the storage's own handler.
    Engine::Weak<StorageModule> self(this);
    runtime->ApplicationQuitting().Subscribe([self] {
        if (self) self->Sync();
    });
    runtime->ApplicationPaused().Subscribe([self](bool paused) {
        if (self && paused) self->Sync();
    });
    runtime->ApplicationFocused().Subscribe([self](bool focused) {
        if (self && focused) self->Sync();
    });
}

// Also false, without a log, when storage is not ready, so false alone does not prove that a write
// failed.
bool StorageModule::Flush() {
    StorageModule* storage = Ready();
    return storage && storage->_file->Sync();
}

bool StorageModule::HasUnsavedChanges() {
    StorageModule* storage = Ready();
    return storage && storage->_file->HasUnsavedChanges();
}

// Checks the state itself instead of using Ready, since application events can reach an instance
// whose file was never opened.
void StorageModule::Sync() {
    if (_isInitialized && _file) _file->Sync();
}

} // namespace VelvetineCore
