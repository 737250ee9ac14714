#pragma once
// Process-wide platform facts: data folder, assets root, language, web links, frame-rate wish.
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Application {
public:
    // The folder that keeps the save file and downloads (XDG data home, or --data-dir).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // Where run-time assets live (Sounds/, fonts, content tables): found from the program's own
    // place (beside it, or the installed tree's share folder) unless set.
    static const std::string& AssetsPath();
    static void SetAssetsPath(std::string path);
    // The running program's file and folder ("" where the system does not tell).
    static const std::string& ProgramPath();
    static const std::string& ProgramDirectory();

    static bool IsHeadless();
    static void SetHeadless(bool headless);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // The device language as an English name ("English", "German", ...), from the locale.
    static std::string SystemLanguage();
    static void SetSystemLanguageOverride(std::string language);

    // Opens http, https and market links with the desktop's opener (an argument vector, never a
    // shell). Anything else is refused and logged. Headless runs only record the request.
    static bool OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs();

    // Asks the driver to end the run after this frame; quit handlers run then.
    static void Quit();
    static bool QuitRequested();
    static void ClearQuitRequest();

    static void ResetForTests();
};

// Registry of resets for process-wide state, so a test can "restart the program" in-process. The
// engine's own state is the runtime's (a new runtime starts fresh); ResetAll also forgets what was
// kept for a runtime not yet started.
class ProcessState {
public:
    static void OnReset(std::function<void()> reset);
    static void ResetAll();
};

// Registers a reset at static initialisation: `static ProcessReset reset([] { ... });`
struct ProcessReset {
    explicit ProcessReset(std::function<void()> reset) { ProcessState::OnReset(std::move(reset)); }
};

} // namespace Engine
