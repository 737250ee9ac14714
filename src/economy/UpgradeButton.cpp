/*
 * Switches an upgrade button between its paid look, with a price, and its free look, with the
 * video mark and a running glint.
 */
#include "economy/UpgradeButton.h"

#include "engine/core/Object.h"
#include "engine/ui/ShineEffect.h"
#include "engine/ui/Text.h"

namespace Plushko {

void UpgradeButton::EnableFreeUpgrade(bool isFree) {
    FreeUpgrade = isFree;
    if (WatchAd) WatchAd->SetActive(isFree);
    if (Price) Price->GetGameObject()->SetActive(!isFree);
    if (!Shine) return;
    if (isFree) {
        Shine->Play();
    } else {
        Shine->Stop();
        Shine->ResetToStart();
    }
}

} // namespace Plushko
