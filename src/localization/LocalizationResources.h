#pragma once
// The catalogue of the game's packaged sounds: "Sounds/" and "Sounds/MultiLanguage/<Language>/".
#include "localization/LocalizationStorage.h"

namespace Velvetine::Localization {

class LocalizationResources : public LocalizationStorage {
public:
    static constexpr const char* nonlanguage_path = "Sounds/";
    static constexpr const char* multilanguage_path = "Sounds/MultiLanguage/";
    static constexpr const char* NotAvailable = "Language are not available for project ";
    static constexpr const char* InitializationLine = "Initialization localization resources for ";

    // Loads the language-independent clips.
    LocalizationResources();

    void InitLanguage() override;
    void InitLanguage(Language required_lang) override;
    void InitLanguageSounds(Language required_lang);
};

} // namespace Velvetine::Localization
