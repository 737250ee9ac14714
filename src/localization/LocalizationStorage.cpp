/*
 * Keeps two clip dictionaries, one for the loaded language and one for clips that serve every
 * language, and answers lookups that ignore ASCII case. AddSound and Find must lower-case names in
 * the same way, or stored clips would not be found. SetReadyLanguage marks a language as loaded
 * and tells the subscribers of one event shared by all storages.
 */
#include "localization/LocalizationStorage.h"

#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/CatchedException.h"

namespace Velvetine::Localization {
namespace {
Engine::Event<Language> gLanguageLoaded;
Engine::ProcessReset gReset([] { gLanguageLoaded.Clear(); });
} // namespace

std::string ToLowerName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

Engine::Event<Language>& LocalizationStorage::OnLanguageLoaded() {
    return gLanguageLoaded;
}

Language LocalizationStorage::GetLoadedLang() const {
    // Before anything is loaded this is a detected language, so it does not prove that clips are
    // present; IsLanguageReady does.
    return loaded_lang != Language::None ? loaded_lang : Languages::DetectLanguage(false);
}

bool LocalizationStorage::Find(const SoundDictionary& dictionary, std::string_view name, ClipPtr& clip) {
    // Names are short; lower-case them on the stack so a lookup allocates nothing.
    char buffer[64] = {};
    // A name of exactly 64 bytes still fits, since the view carries its length and needs no
    // terminator; longer names take the allocating path below.
    if (name.size() <= sizeof(buffer)) {
        for (size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            buffer[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        auto it = dictionary.find(std::string_view(buffer, name.size()));
        // On a miss `clip` keeps whatever the caller had in it.
        if (it == dictionary.end()) return false;
        clip = it->second;
        return true;
    }
    auto it = dictionary.find(ToLowerName(name));
    if (it == dictionary.end()) return false;
    clip = it->second;
    return true;
}

bool LocalizationStorage::TryGetSoundLang(std::string_view name, ClipPtr& clip) const {
    return Find(language_sounds, name, clip);
}
bool LocalizationStorage::TryGetSoundNonLang(std::string_view name, ClipPtr& clip) const {
    return Find(nonlanguage_sounds, name, clip);
}

void LocalizationStorage::SetReadyLanguage(Language lang) {
    // Set and saved before the event, so listeners that ask for the loaded language get the new
    // one.
    loaded_lang = lang;
    Languages::SaveSetting(lang);
    gLanguageLoaded.Invoke(lang);
}

void LocalizationStorage::AddSound(const ClipPtr& clip, SoundDictionary& dictionary) {
    if (!clip) return;
    std::string key = ToLowerName(clip->Name());
    if (dictionary.contains(key)) {
        // Built only to be logged, never thrown: "Door" after "door" is reported and loading goes
        // on.
        const std::invalid_argument duplicate("An item with the same key has already been added. Key: " +
                                              key);
        Engine::CatchedException::Log(duplicate, std::string(log_prefix) + CantAddSound + clip->Name() + "]");
        return;
    }
    dictionary.emplace(std::move(key), clip);
}

} // namespace Velvetine::Localization
