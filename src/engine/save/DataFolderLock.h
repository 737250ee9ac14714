#pragma once
// One game per data folder: a lock held by this process from start to exit, so a second copy started
// on the same folder stops before it reads or writes anything instead of silently overwriting the
// first one's progress. The lock file records the holder's process id for the message.
#include <string>

namespace Engine::DataFolderLock {

inline constexpr const char* FileName = "plushko.lock";

enum class Result { Held, InUse, Failed };
// Takes the lock on `dir` (an existing folder) for this process, releasing one held on another folder.
// InUse: another process holds it (`error` names the folder and, when known, the process). Failed:
// the lock file cannot be made or is not a plain file (`error` says why).
Result Acquire(const std::string& dir, std::string& error);
// Lets the folder go (also done by a process reset, so an in-process restart can take it again).
void Release();
// The folder whose lock this process holds, empty for none.
const std::string& HeldFolder();

} // namespace Engine::DataFolderLock
