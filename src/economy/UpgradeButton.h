#pragma once
// One upgrade button of the main screen: its line, its video placement and whether it is offered
// for free; its card (the view) draws it.
#include <cstdint>
#include <string>

#include "economy/Upgrade.h"
#include "engine/core/Event.h"

namespace Plushko {

// The card of one upgrade line; the main screen implements it.
class UpgradeButtonView {
public:
    virtual Engine::Event<>& Clicked() = 0;
    // At start-up, before any other call.
    virtual void Prepare() = 0;
    // The line's value, the price text and whether a tap may buy.
    virtual void ShowLine(int32_t value, const std::string& priceText, bool usable) = 0;
    // A free level for a video: the video mark instead of the price, and the glint.
    virtual void ShowFree(bool isFree) = 0;
    // Whether the glint may run at all (the free offer of this idle).
    virtual void EnableShine(bool enable) = 0;
    // The feedback of a purchase.
    virtual void ShowPurchase() = 0;

protected:
    ~UpgradeButtonView() = default;
};

struct UpgradeButton {
    UpgradeType Type = UpgradeType::depth;
    std::string RVName;
    bool FreeUpgrade = false;
    UpgradeButtonView* View = nullptr;

    void EnableFreeUpgrade(bool isFree) {
        FreeUpgrade = isFree;
        if (View) View->ShowFree(isFree);
    }
};

} // namespace Plushko
