#include "economy/DailyBonusButton.h"

#include "economy/MoneyController.h"
#include "economy/UpgradeController.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Plushko {

void DailyBonusButton::Awake() {
    _rect = Engine::RectTransform::Of(GetGameObject());
}

void DailyBonusButton::SelectBonus() {
    _scale.Kill();
    _scale = Engine::Tweens::Scale(GetTransform(), SelectedScale, SelectTime).SetLink(GetGameObject());
    if (_image) _image->SetSprite(_selectedSprite);
}

void DailyBonusButton::OnDisable() {
    _scale.Kill();
    GetTransform()->SetLocalScale({RestingScale, RestingScale, RestingScale});
    if (_image) _image->SetSprite(_commonSprite);
}

void DailyBonusButton::GetReward() {
    if (_bonusType == DailyBonusType::money) {
        MoneyController::AddMoney(_moneyBonus);
        return;
    }
    if (!_upgrades) return;
    UpgradeController* upgrades = _upgrades;
    Upgrade& line = _bonusType == DailyBonusType::depth  ? upgrades->DepthUpgrade()
                    : _bonusType == DailyBonusType::toys ? upgrades->ToyCountUpgrade()
                                                         : upgrades->OfflineEarningUpgrade();
    for (int i = 0; i < _upgradeBonus; ++i)
        line.Raise();
    upgrades->UpdateStorage();
    upgrades->UpdateView(0);
}

} // namespace Plushko
