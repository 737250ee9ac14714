/*
 * Switches the card between two looks: ShowSelected grows it with a tween, and OnDisable kills
 * that tween and restores the resting scale and sprite at once.
 */
#include "ui/DailyBonusCard.h"

#include "engine/ui/Image.h"

namespace Plushko {

void DailyBonusCard::ShowSelected() {
    _scale.Kill();
    _scale = Engine::Tweens::Scale(GetTransform(), SelectedScale, SelectTime).SetLink(GetGameObject());
    if (_image) _image->SetSprite(_selectedSprite);
}

void DailyBonusCard::OnDisable() {
    _scale.Kill();
    GetTransform()->SetLocalScale({RestingScale, RestingScale, RestingScale});
    if (_image) _image->SetSprite(_commonSprite);
}

} // namespace Plushko
