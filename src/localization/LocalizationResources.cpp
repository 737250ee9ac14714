/*
 * Fills the two sound dictionaries from packaged resources: the language-independent clips once at
 * construction, the language clips on each language load.
 */
#include "localization/LocalizationResources.h"

#include "engine/audio/Resources.h"
#include "engine/core/Log.h"

namespace Velvetine::Localization {

LocalizationResources::LocalizationResources() {
    for (const ClipPtr& clip : Engine::Resources::LoadAllClips(nonlanguage_path))
        AddSound(clip, nonlanguage_sounds);
}

void LocalizationResources::InitLanguage() {
    InitLanguageSounds(Languages::DetectLanguage(true));
}

void LocalizationResources::InitLanguage(Language required_lang) {
    // Asking for the loaded language again reloads nothing and raises no event.
    if (required_lang == loaded_lang) return;
    if (Languages::IsAvailable(required_lang)) {
        InitLanguageSounds(required_lang);
        return;
    }
    // A refused language leaves the previous clips and loaded_lang as they were.
    Engine::Debug::LogError(std::string(log_prefix) + NotAvailable + Languages::Name(required_lang));
}

void LocalizationResources::InitLanguageSounds(Language required_lang) {
    // AddSound keeps the first clip of a name, so clips left from the previous language would win
    // over the new ones.
    language_sounds.clear();
    const std::string name = Languages::Name(required_lang);
    auto clips = Engine::Resources::LoadAllClips(std::string(multilanguage_path) + name + "/");
    Engine::Debug::DevLog(std::string(log_prefix) + InitializationLine + name);
    for (const ClipPtr& clip : clips)
        AddSound(clip, language_sounds);
    // Comes last so that listeners of the event find the dictionary already filled.
    SetReadyLanguage(required_lang);
}

} // namespace Velvetine::Localization
