/*
 * Keeps the process-wide application settings in one lazily built state object and answers
 * questions about the environment: where data and assets live, which language the user has, and
 * how to open a link. Values not set by the caller are worked out from environment variables or
 * the program's own location. Quitting is only a flag here, for other code to poll. The reset
 * functions at the end bring the process back to a fresh state between tests.
 */
#include "engine/core/Application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/ExternalOpener.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
struct AppState {
    std::string dataPath;
    std::string assetsPath; // found on first use
    bool headless = false;
    int targetFrameRate = -1;
    std::string languageOverride;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
};
// A function-local static is built on first call, so it works even from another file's static
// initialiser. Nothing locks its fields, so a write must not overlap other access.
AppState& State() {
    static AppState state;
    return state;
}
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

// An empty variable counts as unset. With HOME=/home/me and no XDG_DATA_HOME the result is
// /home/me/.local/share/plushko; with neither, the path is relative to the working directory.
std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/plushko";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/plushko";
    return "./plushko-data";
}

// The data sits beside the program in a build tree, else where an installed layout puts it:
// <prefix>/games/<name> reads <prefix>/share/games/<name>, <prefix>/bin/<name> <prefix>/share/<name>.
// Nothing of the build's own paths is compiled in, so the same binary runs from either tree.
std::string FindAssets() {
#ifdef __EMSCRIPTEN__
    return PLUSHKO_ASSETS_DIR; // where the page packs its files
#else
    const std::string& program = Application::ProgramPath();
    const size_t slash = program.rfind('/');
    // An empty program path, from a failed lookup, also ends here and gives a path relative to the
    // working directory.
    if (slash == std::string::npos) return "assets";
    const int dir = static_cast<int>(slash);
    // For /opt/bin/app, slash is 8 and prefix is 4, so the candidates are /opt/bin/assets,
    // /opt/share/games/app and /opt/share/app. The check for 0 keeps slash - 1 from wrapping round
    // to a search of the whole string.
    const int prefix = static_cast<int>(program.rfind('/', slash ? slash - 1 : 0));
    const char* name = program.c_str() + slash + 1;
    char paths[3][4096];
    std::snprintf(paths[0], sizeof paths[0], "%.*s/assets", dir, program.c_str());
    std::snprintf(paths[1], sizeof paths[1], "%.*s/share/games/%s", prefix, program.c_str(), name);
    std::snprintf(paths[2], sizeof paths[2], "%.*s/share/%s", prefix, program.c_str(), name);
    // The first existing directory wins, so assets beside the program take precedence over an
    // installed copy.
    for (const char* path : paths) {
        struct stat info {};
        if (::stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return path;
    }
    // With no match the path beside the program is still returned, and AssetsPath keeps it, so the
    // search is not repeated.
    return paths[0];
#endif
}

std::string LanguageFromLocale(std::string locale) {
    // "de_DE.UTF-8" -> "de"
    auto cut = locale.find_first_of("_.@");
    // Without a separator find_first_of gives npos and the whole string is the code.
    std::string code = locale.substr(0, cut);
    static const std::pair<const char*, const char*> names[] = {
        {"en", "English"},    {"de", "German"},     {"fr", "French"},     {"es", "Spanish"},
        {"it", "Italian"},    {"pt", "Portuguese"}, {"ru", "Russian"},    {"ja", "Japanese"},
        {"ko", "Korean"},     {"zh", "Chinese"},    {"nl", "Dutch"},      {"pl", "Polish"},
        {"tr", "Turkish"},    {"sv", "Swedish"},    {"uk", "Ukrainian"},  {"ar", "Arabic"},
        {"cs", "Czech"},      {"da", "Danish"},     {"fi", "Finnish"},    {"el", "Greek"},
        {"he", "Hebrew"},     {"hu", "Hungarian"},  {"id", "Indonesian"}, {"no", "Norwegian"},
        {"nb", "Norwegian"},  {"ro", "Romanian"},   {"sk", "Slovak"},     {"th", "Thai"},
        {"vi", "Vietnamese"}, {"be", "Belarusian"}, {"ca", "Catalan"},    {"hi", "Hindi"},
        {"kk", "Kazakh"},     {"sq", "Albanian"},   {"ky", "Kyrgyz"},     {"si", "Sinhala"},
        {"bn", "Bengali"}};
    for (auto& [c, name] : names)
        if (code == c) return name;
    // "C.UTF-8" is cut to "C" and counts as English, while an unlisted code such as "xx" gives
    // "Unknown".
    return code.empty() || code == "C" || code == "POSIX" ? "English" : "Unknown";
}
} // namespace

// An empty string means not set, so setting an empty path brings the default back on the next
// read.
const std::string& Application::PersistentDataPath() {
    if (State().dataPath.empty()) State().dataPath = DefaultDataPath();
    return State().dataPath;
}
void Application::SetPersistentDataPath(std::string path) {
    State().dataPath = std::move(path);
}
const std::string& Application::AssetsPath() {
    if (State().assetsPath.empty()) State().assetsPath = FindAssets();
    return State().assetsPath;
}
const std::string& Application::ProgramPath() {
    static const std::string path = [] {
        char buffer[4096];
        const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
        // readlink adds no terminator, so the length is passed on. A result that fills the buffer
        // may be cut short and is treated as a failure.
        return length > 0 && static_cast<size_t>(length) < sizeof buffer ? std::string(buffer, length)
                                                                         : std::string();
    }();
    return path;
}
const std::string& Application::ProgramDirectory() {
    static const std::string dir =
        ProgramPath().substr(0, ProgramPath().empty() ? 0 : ProgramPath().rfind('/'));
    return dir;
}
void Application::SetAssetsPath(std::string path) {
    State().assetsPath = std::move(path);
}
bool Application::IsHeadless() {
    return State().headless;
}
void Application::SetHeadless(bool headless) {
    State().headless = headless;
}
int Application::TargetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}

std::string Application::SystemLanguage() {
    if (!State().languageOverride.empty()) return State().languageOverride;
    // The first non-empty variable decides, even if its language is unknown: LC_ALL=C with
    // LANG=de_DE gives English.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return LanguageFromLocale(v);
    return "English";
}
void Application::SetSystemLanguageOverride(std::string language) {
    State().languageOverride = std::move(language);
}

bool Application::OpenURL(const std::string& url) {
    auto schemeEnd = url.find(':');
    std::string scheme = schemeEnd == std::string::npos ? "" : url.substr(0, schemeEnd);
    // The comparison is case-sensitive, and a link without a colon has an empty scheme, so it is
    // refused here.
    if (scheme != "http" && scheme != "https" && scheme != "market") {
        Debug::LogError("Application.OpenURL: refused a link that is not http, https or market: " + url);
        return false;
    }
    // Reading bytes as unsigned lets UTF-8 bytes from 0x80 up pass; as negative chars they would
    // compare below 0x20.
    for (unsigned char ch : url)
        if (ch < 0x20 || ch == 0x7f) {
            Debug::LogError("Application.OpenURL: refused a link with control characters");
            return false;
        }
    // Recorded before the opener runs, so OpenedURLs also lists links that failed to open, but not
    // refused ones.
    State().openedUrls.push_back(url);
    if (State().headless) {
        Debug::Log("Application.OpenURL: " + url);
        return true;
    }
    if (!ExternalOpener::Open(url)) {
        Debug::LogWarning("Application.OpenURL: no desktop opener for " + url);
        return false;
    }
    return true;
}
const std::vector<std::string>& Application::OpenedURLs() {
    return State().openedUrls;
}

void Application::Quit() {
    State().quitRequested = true;
}
bool Application::QuitRequested() {
    return State().quitRequested;
}
void Application::ClearQuitRequest() {
    State().quitRequested = false;
}

// The two paths and the headless flag survive; the language override, frame rate, opened links and
// quit request return to their defaults. The kept values must be copied out before the assignment
// overwrites them.
void Application::ResetForTests() {
    auto keepData = State().dataPath;
    auto keepAssets = State().assetsPath;
    auto keepHeadless = State().headless;
    State() = AppState{};
    State().dataPath = keepData;
    State().assetsPath = keepAssets;
    State().headless = keepHeadless;
}

// Hooks stay registered after a reset and run again on each ResetAll, so register each one once.
void ProcessState::OnReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}
// Hooks run last, in registration order, and find the application state already reset. A hook must
// not call OnReset, because growing the vector would invalidate this loop.
void ProcessState::ResetAll() {
    Application::ResetForTests();
    Runtime::DropKeptState();
    for (auto& reset : Resets())
        reset();
}

} // namespace Engine
