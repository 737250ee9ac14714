/*
 * Shows the row of streak days, highlights the current one and pays its reward on collect. Show
 * stays closed when the day count equals the value Initialize read from storage; otherwise it
 * stores the streak, selects an entry and activates the screen. SelectEntry leaves its choice in
 * _currentBonus, which Claim uses for both the panel's contents and the payment, so selection has
 * to come first.
 */
#include "ui/DailyBonusUI.h"
#include "ui/ScreenTools.h"

#include "core/Core.h"
#include "economy/DailyBonus.h"
#include "economy/DailyBonusButton.h"
#include "economy/GameServices.h"
#include "economy/MoneyController.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/GlobalConstants.h"
#include "services/StorageModule.h"
#include "ui/DailyBonusCard.h"
#include "ui/MainUI.h"
#include "ui/RewardFlight.h"
#include "ui/UIController.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;
using VelvetineCore::StorageModule;

// Once, at start-up: built small (cold).
[[gnu::cold]] void DailyBonusUI::Initialize() {
    // Show updates the stored value but not this member, so for the whole run the comparison is
    // against what start-up found.
    _dayCount = StorageModule::GetValue<int>(GlobalConstants::ExConsecutiveDays, -1);
    if (_continueButton)
        _continueButton->OnClick().Subscribe([this] {
            if (auto* ui = Registry())
                if (auto* main = ui->MainScreen()) main->Show();
        });
    if (_collectButton) _collectButton->OnClick().Subscribe([this] { Claim(); });
    if (_claimIcon) {
        auto* icon = _claimIcon->GetTransform();
        Engine::Tweens::Scale(icon, 1.25f, 0.5f).SetLoops(-1, Engine::LoopType::Yoyo);
        Engine::Tweens::Rotate(icon, {0, 0, 20}, 0.5f).SetLoops(-1, Engine::LoopType::Yoyo);
    }
}

void DailyBonusUI::Show() {
    if (DailyBonus::GetDaysCount() == _dayCount) return;
    Reset();
    _showGroup.Invoke(this);
    StorageModule::SetValue<int>(GlobalConstants::ExConsecutiveDays,
                                 StorageModule::GetValue<int>(GlobalConstants::ConsecutiveDays, 1));
    SelectEntry();
    GetGameObject()->SetActive(true);
}

void DailyBonusUI::Hide() {
    // Claim returns at once while this panel is active, so leaving it open here would block the
    // next collect.
    if (_claimScreen) _claimScreen->SetActive(false);
    GetGameObject()->SetActive(false);
}

void DailyBonusUI::Reset() {
    GetGameObject()->SetActive(false);
}

// Matches the stored streak to an entry and tracks the highest day on the way, so the list need
// not be sorted. With entries for days 1 to 7, a streak of 3 selects day 3 and a streak of 9 falls
// back to day 7. Without a match _currentBonus stays null and Claim pays nothing.
[[gnu::cold]] void DailyBonusUI::SelectEntry() {
    int day = StorageModule::GetValue<int>(GlobalConstants::ConsecutiveDays, 1);
    if (day == -1) day = 1;
    _currentBonus = nullptr;
    DailyBonusButton* last = nullptr;
    for (auto* entry : _dailyBonusButton) {
        if (!entry) continue;
        if (!last || entry->Day() > last->Day()) last = entry;
        if (entry->Day() == day) {
            _currentBonus = entry;
            entry->SelectBonus();
        }
    }
    // A streak longer than the row keeps paying the last day's reward.
    if (!_currentBonus && last && day > last->Day()) {
        _currentBonus = last;
        last->SelectBonus();
    }
}

[[gnu::cold]] void DailyBonusUI::Claim() {
    // The claim panel covers the collect button, but a second tap in the same frame must not pay twice.
    if (_claimScreen && _claimScreen->ActiveSelf()) return;
    GameServices::PlaySound(BonusSound);
    if (_winText && !_winTexts.empty())
        _winText->SetText(
            _winTexts[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(_winTexts.size())))]);
    if (DailyBonusCard* card = _currentBonus ? _currentBonus->GetComponent<DailyBonusCard>() : nullptr) {
        if (_claimValue && card->TextValue()) _claimValue->SetText(card->TextValue()->GetText());
        if (_claimIcon && card->ImageIcon()) _claimIcon->SetSprite(card->ImageIcon()->GetSprite());
    }
    if (_claimScreen) _claimScreen->SetActive(true);
    auto money = MoneyController::Money();
    const int64_t before = money ? money->Value() : 0;
    // The old balance has to be read before this call: only a rise between the two readings starts
    // the coin flight, which is given both values.
    if (_currentBonus) _currentBonus->GetReward();
    // A money day's coins fly from the gift into the balance after a short look at it.
    if (_flight && _balance && _claimIcon && money && money->Value() > before)
        _flight->Fly(RewardFlight::CanvasCentre(_claimIcon->GetRectTransform()), _balance, before,
                     money->Value(), BigRewardHold);
}

} // namespace Plushko
