#pragma once
// The sound catalogue: clips of the loaded language and language-independent clips, keyed by
// lower-cased clip name.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "localization/Languages.h"

namespace Velvetine::Localization {

using ClipPtr = std::shared_ptr<Engine::AudioClip>;

// Hashing that accepts string views, so a lookup by name builds no string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using SoundDictionary = std::unordered_map<std::string, ClipPtr, NameHash, std::equal_to<>>;

class LocalizationStorage {
public:
    static constexpr const char* log_prefix = "LocalizationManager: ";
    static constexpr const char* CantAddSound = "Can't add sound [";

    virtual ~LocalizationStorage() = default;

    virtual void InitLanguage() = 0;
    virtual void InitLanguage(Language required_lang) = 0;
    virtual Language GetLoadedLang() const;
    virtual bool IsLanguageReady() const { return loaded_lang != Language::None; }
    virtual bool TryGetSoundLang(std::string_view name, ClipPtr& clip) const;
    virtual bool TryGetSoundNonLang(std::string_view name, ClipPtr& clip) const;

    void SetReadyLanguage(Language lang);
    // Adds `clip` under its lower-cased name; a name already there keeps its first clip (logged).
    void AddSound(const ClipPtr& clip, SoundDictionary& dictionary);

    static Engine::Event<Language>& OnLanguageLoaded();

    SoundDictionary language_sounds;
    SoundDictionary nonlanguage_sounds;
    Language loaded_lang = Language::None;

protected:
    static bool Find(const SoundDictionary& dictionary, std::string_view name, ClipPtr& clip);
};

// ASCII lower case; other bytes stay as they are.
std::string ToLowerName(std::string_view name);

} // namespace Velvetine::Localization
