#pragma once
// The entry point of the sound catalogue: turns a sound name into a clip, the current language's
// clip first and the language-independent one second.
#include <memory>
#include <string>
#include <string_view>

#include "localization/LocalizationStorage.h"

namespace Velvetine::Localization {

class LocalizationManager {
public:
    static constexpr const char* log_prefix = "LocalizationManager: ";
    static constexpr const char* NotInitialized = "storage is not initialized!";
    static constexpr const char* SoundNotFoundStart = "Sound [";
    static constexpr const char* SoundNotFoundEnd = "] not found!";

    static void StaticAwake();
    static void Initialize(std::shared_ptr<LocalizationStorage> storage_handler,
                           Language target = Language::None);
    static void SetLanguage(Language lang);
    static Language GetLanguage();
    static ClipPtr GetSound(std::string_view name);
    static void AddSound(const ClipPtr& clip, bool multilanguage);
    static Engine::Event<Language>& OnLanguageLoaded() { return LocalizationStorage::OnLanguageLoaded(); }
    // Loading single sounds on demand is not offered; everything is loaded at start.
    static void LoadSoundByName(std::string_view /*name*/, bool /*multilanguage*/,
                                std::string_view /*folder*/, std::string_view /*path*/ = "Sounds/") {}

    static const std::shared_ptr<LocalizationStorage>& storage() { return _storage; }
    static void SetStorage(std::shared_ptr<LocalizationStorage> storage) { _storage = std::move(storage); }

private:
    static inline std::shared_ptr<LocalizationStorage> _storage;
};

} // namespace Velvetine::Localization
