#pragma once
// Where a file of the persistent data folder becomes durable. On the desktop that is the write and
// fsync themselves; in the browser the folder lives in memory and is copied to the page's
// persistent storage (IndexedDB), so whoever makes a file durable says so here.
namespace Engine::PersistentStorage {

// A file under the data folder was written whole (the save file, a file set aside).
void Changed();
// Copies what changed to lasting storage now (the browser's driver calls this at the end of a frame
// and when the page is hidden); nothing to do on the desktop.
void FlushChanged();
// True when something changed since the last flush began.
bool HasChanges();

} // namespace Engine::PersistentStorage
