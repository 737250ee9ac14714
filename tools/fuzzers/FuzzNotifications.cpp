// The notification schedule as the game finds it at start: read, delivered, written again.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "sdk/notifications/LocalNotifications.h"

namespace {
const std::filesystem::path& Folder() {
    // Memory-backed, so the writes of every run cost no disk.
    static const std::filesystem::path folder = [] {
        std::string pattern =
            std::filesystem::exists("/dev/shm") ? "/dev/shm/plushko-fuzz-XXXXXX" : "/tmp/plushko-fuzz-XXXXXX";
        std::filesystem::path made = mkdtemp(pattern.data());
        Engine::Debug::ClearSinks();
        Engine::Application::SetPersistentDataPath(made.string());
        Engine::Clock::SetStart(*Engine::Clock::ParseIso8601("2026-03-01T10:00:00Z"));
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return made;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = Folder() / Sdk::LocalNotifications::FileName;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Sdk::LocalNotifications::Initialize({});
    for (const auto& n : Sdk::LocalNotifications::Shown())
        Sdk::LocalNotifications::Tap(n.Id);
    Sdk::LocalNotifications::CancelAllScheduled();
    // Damaged inputs are set aside; clear them so the folder stays small.
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        if (entry.path() != file) std::filesystem::remove(entry.path());
    return 0;
}
