/*
 * Holds the one sound storage of the process and forwards language changes, lookups and additions
 * to it. Initialize has to supply a storage first; without one, GetSound and AddSound log an
 * error, SetLanguage does nothing and GetLanguage falls back to detection.
 */
#include "localization/LocalizationManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "localization/LocalizationResources.h"

namespace Velvetine::Localization {
namespace {
Engine::ProcessReset gReset([] { LocalizationManager::SetStorage(nullptr); });
} // namespace

void LocalizationManager::StaticAwake() {
    // Passing None selects the InitLanguage overload without an argument, which takes the language
    // from the stored setting.
    Initialize(std::make_shared<LocalizationResources>(), Language::None);
}

void LocalizationManager::Initialize(std::shared_ptr<LocalizationStorage> storage_handler, Language target) {
    // The old storage is replaced even when the new one is null, which returns the manager to its
    // uninitialized state.
    _storage = std::move(storage_handler);
    if (!_storage) return;
    if (target != Language::None)
        _storage->InitLanguage(target);
    else
        _storage->InitLanguage();
}

void LocalizationManager::SetLanguage(Language lang) {
    if (_storage) _storage->InitLanguage(lang);
}

Language LocalizationManager::GetLanguage() {
    return _storage ? _storage->GetLoadedLang() : Languages::DetectLanguage(false);
}

ClipPtr LocalizationManager::GetSound(std::string_view name) {
    if (!_storage) {
        Engine::Debug::LogError(std::string(log_prefix) + NotInitialized);
        return nullptr;
    }
    ClipPtr clip;
    // The order lets a clip of the loaded language hide a language-independent one of the same
    // name.
    if (_storage->TryGetSoundLang(name, clip) || _storage->TryGetSoundNonLang(name, clip)) return clip;
    Engine::Debug::LogError(std::string(log_prefix) + SoundNotFoundStart + std::string(name) +
                            SoundNotFoundEnd);
    return nullptr;
}

void LocalizationManager::AddSound(const ClipPtr& clip, bool multilanguage) {
    if (!_storage) {
        Engine::Debug::LogError(std::string(log_prefix) + NotInitialized);
        return;
    }
    // Clips put among the language sounds last until the next language load, which clears that
    // dictionary.
    _storage->AddSound(clip, multilanguage ? _storage->language_sounds : _storage->nonlanguage_sounds);
}

} // namespace Velvetine::Localization
