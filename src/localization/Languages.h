#pragma once
// The languages, the one chosen (kept in storage), and the one to use at start.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace Velvetine::Localization {

class Languages {
public:
    // The value names are also the names of the language folders of the sound resources. The
    // numbers are what is stored.
    enum class Language : int32_t {
        None = 0,
        Arabic = 1,
        Belarusian = 3,
        Catalan = 5,
        Chinese = 6,
        Czech = 7,
        Danish = 8,
        Dutch = 9,
        English = 10,
        Finnish = 13,
        French = 14,
        German = 15,
        Greek = 16,
        Hebrew = 17,
        Indonesian = 20,
        Italian = 21,
        Japanese = 22,
        Korean = 23,
        Norwegian = 26,
        Polish = 27,
        Portuguese = 28,
        Romanian = 29,
        Russian = 30,
        Spanish = 34,
        Swedish = 35,
        Thai = 36,
        Turkish = 37,
        Ukrainian = 38,
        Vietnamese = 39,
        Hindi = 50,
    };

    static constexpr const char* settings_lang_pref = "CurrentLanguage";
    static constexpr const char* DeviceLanguageLine = "Device language is ";
    static constexpr const char* SetLanguageLine = "Languages: SetLanguage to ";

    // The same event as the sound catalogue's OnLanguageLoaded.
    static Engine::Event<Language>& OnLangChange();

    static Language DetectLanguage(bool checkAvailable = true);
    static Language GetSystemLanguage();
    static std::string GetOSLanguage();
    static void SaveSetting(Language lang);
    static void SetLanguage(Language lang);
    static Language GetLanguage();
    static std::string GetLanguageName();
    static Language GetMainLanguage() { return Language::English; }
    static Language GetNextLanguage() { return Language::English; }
    static bool IsAvailable(Language lang);
    static int IndexOfLocalStorage(Language lang);
    static void SetLanguageByName(std::string_view lname);
    static Language GetOverrideLanguage(Language target);
    static bool IsMuslim();

    // The value name ("English"); a number outside the enumeration is written in decimal.
    static std::string Name(Language lang);
};

using Language = Languages::Language;

} // namespace Velvetine::Localization
