/*
 * Turns language numbers into names, works out which language to start with and hands language
 * changes to the sound catalogue. It keeps no state of its own: the chosen number lives in
 * storage, and the loaded language lives in the catalogue behind LocalizationManager. SetLanguage
 * here writes nothing to storage; the number is saved when the catalogue has filled its clips and
 * SetReadyLanguage calls SaveSetting.
 */
#include "localization/Languages.h"

#include <array>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "localization/LocalizationManager.h"
#include "services/StorageModule.h"

namespace Velvetine::Localization {
namespace {
// InitLanguageSounds builds its folder path from these strings, so changing a spelling changes
// which clips are loaded. A new enumeration value needs a row here and a larger array size.
constexpr std::array<std::pair<Language, const char*>, 30> kNames{{
    {Language::None, "None"},
    {Language::Arabic, "Arabic"},
    {Language::Belarusian, "Belarusian"},
    {Language::Catalan, "Catalan"},
    {Language::Chinese, "Chinese"},
    {Language::Czech, "Czech"},
    {Language::Danish, "Danish"},
    {Language::Dutch, "Dutch"},
    {Language::English, "English"},
    {Language::Finnish, "Finnish"},
    {Language::French, "French"},
    {Language::German, "German"},
    {Language::Greek, "Greek"},
    {Language::Hebrew, "Hebrew"},
    {Language::Indonesian, "Indonesian"},
    {Language::Italian, "Italian"},
    {Language::Japanese, "Japanese"},
    {Language::Korean, "Korean"},
    {Language::Norwegian, "Norwegian"},
    {Language::Polish, "Polish"},
    {Language::Portuguese, "Portuguese"},
    {Language::Romanian, "Romanian"},
    {Language::Russian, "Russian"},
    {Language::Spanish, "Spanish"},
    {Language::Swedish, "Swedish"},
    {Language::Thai, "Thai"},
    {Language::Turkish, "Turkish"},
    {Language::Ukrainian, "Ukrainian"},
    {Language::Vietnamese, "Vietnamese"},
    {Language::Hindi, "Hindi"},
}};

// Device languages whose players the game treats as a group of its own.
constexpr std::array<const char*, 8> kMuslimLanguages{"Kazakh",  "Albanian",   "Kyrgyz", "Sinhala",
                                                      "Turkish", "Indonesian", "Arabic", "Bengali"};
} // namespace

// Linear search by value. A number without a row comes back as digits: 30 gives "Russian", while
// 2, which the enumeration skips, gives "2".
std::string Languages::Name(Language lang) {
    for (auto& [value, name] : kNames)
        if (value == lang) return name;
    return std::to_string(static_cast<int32_t>(lang));
}

// Hands out a reference to the one event shared by the whole process, so subscribers here and at
// LocalizationManager::OnLanguageLoaded hear the same calls.
Engine::Event<Language>& Languages::OnLangChange() {
    return LocalizationStorage::OnLanguageLoaded();
}

Language Languages::DetectLanguage(bool /*checkAvailable*/) {
    // Zero is both the default for a missing setting and the number of Language::None, so None
    // can't be remembered as a choice. Any other number is cast without a check against the
    // enumeration.
    const int32_t stored = VelvetineCore::StorageModule::GetValue<int32_t>(settings_lang_pref, 0);
    if (stored != 0) return static_cast<Language>(stored);
    return GetSystemLanguage();
}

Language Languages::GetSystemLanguage() {
    const std::string device = GetOSLanguage();
    Engine::Debug::DevLog(std::string(DeviceLanguageLine) + device);
    // Only English sounds ship, so the device language is reported but never chosen.
    return Language::English;
}

std::string Languages::GetOSLanguage() {
    return Engine::Application::SystemLanguage();
}

void Languages::SaveSetting(Language lang) {
    VelvetineCore::StorageModule::SetValue<int32_t>(settings_lang_pref, static_cast<int32_t>(lang));
}

void Languages::SetLanguage(Language lang) {
    Engine::Debug::DevLog(std::string(SetLanguageLine) + Name(lang));
    LocalizationManager::SetLanguage(lang);
}

Language Languages::GetLanguage() {
    return LocalizationManager::GetLanguage();
}
std::string Languages::GetLanguageName() {
    return Name(GetLanguage());
}
bool Languages::IsAvailable(Language /*lang*/) {
    return false;
}
int Languages::IndexOfLocalStorage(Language /*lang*/) {
    return -1;
}
void Languages::SetLanguageByName(std::string_view /*lname*/) {}

// The mapping is a single step: Ukrainian gives Russian, and a language without a case, None
// included, comes back unchanged.
Language Languages::GetOverrideLanguage(Language target) {
    switch (target) {
    case Language::Belarusian:
    case Language::Ukrainian:
        return Language::Russian;
    case Language::Catalan:
        return Language::Spanish;
    default:
        return target;
    }
}

// Looks at the device's language, not the one the game has loaded. The comparison is exact and
// case-sensitive, so "Turkish" matches and "turkish" does not.
bool Languages::IsMuslim() {
    const std::string device = GetOSLanguage();
    for (const char* name : kMuslimLanguages)
        if (device == name) return true;
    return false;
}

} // namespace Velvetine::Localization
