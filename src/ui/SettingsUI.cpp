/*
 * Shows the settings panel with a fade, flips sound and vibration, and opens the two social pages.
 * Opening reads both switches afresh from the audio and haptics side; a flip then changes the
 * local flag, passes it on and repaints. Painting the sound switch also updates the static mute
 * flag that other code can read without a panel.
 */
#include "ui/SettingsUI.h"
#include "ui/ScreenTools.h"

#include "economy/GameServices.h"
#include "engine/core/Application.h"
#include "engine/input/Haptics.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "services/GlobalConstants.h"
#include "services/StorageModule.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;
using VelvetineCore::StorageModule;

bool SettingsUI::_isSoundMuted = false;
namespace {
Engine::ProcessReset gReset([] { SettingsUI::ResetForProcess(); });
} // namespace

void SettingsUI::Show() {
    // A closing fade still running would switch the panel off when it ends, even after it was
    // reopened.
    _hide.Kill();
    GetGameObject()->SetActive(false);
    if (_canvasGroup) _canvasGroup->SetAlpha(0);
    GetGameObject()->SetActive(true);
    if (_canvasGroup)
        Engine::Tweens::Fade(_canvasGroup, 1.f, GlobalConstants::UIFadeTime).SetLink(GetGameObject());
    _isMute = !GameServices::IsEnabledSounds();
    _isVibro = Engine::Haptics::IsEnabled();
    PaintSound();
    PaintVibro();
}

void SettingsUI::Hide() {
    _hide.Kill();
    if (!_canvasGroup) {
        GetGameObject()->SetActive(false);
        return;
    }
    // The object stays active until the fade is over, since the callback is what switches it off.
    _hide = Engine::Tweens::Fade(_canvasGroup, 0.f, GlobalConstants::UIFadeTime)
                .SetLink(GetGameObject())
                .OnComplete([this] { GetGameObject()->SetActive(false); });
}

void SettingsUI::Mute() {
    _isMute = !_isMute;
    GameServices::MuteAllStreams(_isMute, true);
    PaintSound();
}

void SettingsUI::ToggleSound() {
    // Loads the present state so that Mute flips the real one: with sound on this gives false, and
    // Mute turns it into true.
    _isMute = !GameServices::IsEnabledSounds();
    Mute();
}

void SettingsUI::MuteVibro() {
    _isVibro = !_isVibro;
    Engine::Haptics::SetEnabled(_isVibro);
    StorageModule::SetValue<bool>(VibrationStatusKey, _isVibro);
    PaintVibro();
    // Comes after enabling, so the player feels the change; switching off stays silent.
    if (_isVibro) Engine::Haptics::Play(Engine::HapticType::HeavyImpact);
}

void SettingsUI::OpenInstagram() {
    GameServices::SendEvent(InstagramClickEvent);
    Engine::Application::OpenURL(_instagramUrl);
}

void SettingsUI::OpenFacebook() {
    GameServices::SendEvent(FacebookClickEvent);
    Engine::Application::OpenURL(_facebookUrl);
}

void SettingsUI::PaintSound() {
    _isSoundMuted = _isMute;
    if (_imageSoundButton) _imageSoundButton->SetSprite(_isMute ? _soundOff : _soundOn);
    // Swapped only when both plates are set, so a missing one cannot blank the picture.
    if (_soundPlate && _plateOn && _plateOff) _soundPlate->SetSprite(_isMute ? _plateOff : _plateOn);
}

void SettingsUI::PaintVibro() {
    if (_imageVibroButton) _imageVibroButton->SetSprite(_isVibro ? _vibroOn : _vibroOff);
    if (_vibroPlate && _plateOn && _plateOff) _vibroPlate->SetSprite(_isVibro ? _plateOn : _plateOff);
}

} // namespace Plushko
