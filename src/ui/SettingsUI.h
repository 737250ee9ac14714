#pragma once
// The settings panel over the current screen: sound, vibration, and the maker's two social pages.
#include <memory>
#include <string>

#include "core/Core.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class CanvasGroup;
class Image;
class Sprite;
} // namespace Engine

namespace Plushko {

class SettingsUI : public Engine::Component {
public:
    static constexpr const char* VibrationStatusKey = Core::VibrationStatusKey;
    static constexpr const char* InstagramClickEvent = "instargram_button_click";
    static constexpr const char* FacebookClickEvent = "fb_button_click";

    // Set by the scene builder.
    Engine::CanvasGroup* _canvasGroup = nullptr;
    Engine::Image* _imageSoundButton = nullptr;
    Engine::Image* _imageVibroButton = nullptr;
    std::shared_ptr<Engine::Sprite> _soundOn, _soundOff, _vibroOn, _vibroOff;
    // Looks only: the switches' own plates, bright while on and greyed while off.
    Engine::Image* _soundPlate = nullptr;
    Engine::Image* _vibroPlate = nullptr;
    std::shared_ptr<Engine::Sprite> _plateOn, _plateOff;
    std::string _instagramUrl;
    std::string _facebookUrl;

    // Mirrors the sound switch for the ads, which leave a player's mute alone around an ad.
    static bool IsSoundMuted() { return _isSoundMuted; }
    static void ResetForProcess() { _isSoundMuted = false; }

    void Init() {}
    void Show();
    void Hide();
    void Mute();
    // The sound switch from anywhere (a key), open or not: flips what the audio framework holds now,
    // stored and mirrored exactly as the panel's own switch does.
    void ToggleSound();
    void MuteVibro();
    void OpenInstagram();
    void OpenFacebook();

    bool IsMute() const { return _isMute; }
    bool IsVibro() const { return _isVibro; }

    bool ReceivesUpdates() const override { return false; }

private:
    void PaintSound();
    void PaintVibro();

    static bool _isSoundMuted;
    Engine::Tween _hide;
    bool _isMute = false;
    bool _isVibro = true;
};

} // namespace Plushko
