#include "economy/MoneyController.h"

#include <limits>

#include "engine/core/Application.h"
#include "services/GlobalConstants.h"
#include "services/StorageModule.h"

namespace Plushko {
namespace {
struct MoneyState {
    int64_t sessionMoney = 0;
    int64_t offlineMoney = 0;
    std::shared_ptr<BindingLong> money;
    MoneyController::Ledger ledger;
};
MoneyState& State() {
    static MoneyState state;
    return state;
}
// Drops the holder too, so the next Money() call makes a new one; whoever kept the old pointer
// stays on the old holder.
Engine::ProcessReset gResetMoney([] { State() = MoneyState{}; });

// Amounts stop at the ends of the 64-bit range instead of wrapping into the opposite sign.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t out;
    // Addition overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}
int64_t SaturatingSub(int64_t a, int64_t b) {
    int64_t out;
    // Here the sign is reversed: subtracting a negative b can only overflow upwards.
    if (__builtin_sub_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

// The change as it landed (saturation included), so the ledger always matches the balance.
void Record(int64_t before, int64_t after) {
    auto& ledger = State().ledger;
    // The direction of the change decides, not the method called: AddMoney(-30) on 100 books 30 as
    // spent. An unchanged balance adds 0.
    if (after > before)
        ledger.earned = SaturatingAdd(ledger.earned, SaturatingSub(after, before));
    else
        ledger.spent = SaturatingAdd(ledger.spent, SaturatingSub(before, after));
}

void StoreBalance(int64_t value) {
    VelvetineCore::StorageModule::SetValue<int64_t>(VelvetineCore::GlobalConstants::Money, value);
}
} // namespace

int64_t MoneyController::SessionMoney() {
    return State().sessionMoney;
}
void MoneyController::SetSessionMoney(int64_t value) {
    State().sessionMoney = value;
}
int64_t MoneyController::OfflineMoney() {
    return State().offlineMoney;
}
void MoneyController::SetOfflineMoney(int64_t value) {
    State().offlineMoney = value;
}

std::shared_ptr<BindingLong> MoneyController::Money() {
    if (!State().money) State().money = std::make_shared<BindingLong>();
    return State().money;
}
void MoneyController::SetMoney(std::shared_ptr<BindingLong> money) {
    // Neither the stored balance nor the ledger follows this swap.
    State().money = std::move(money);
}

void MoneyController::Init() {
    // Always a new holder, so listeners of an earlier one hear nothing from here on.
    State().money = std::make_shared<BindingLong>();
    State().money->SetValue(
        VelvetineCore::StorageModule::GetValue<int64_t>(VelvetineCore::GlobalConstants::Money, 0));
    State().ledger = {State().money->Value(), 0, 0};
}

const MoneyController::Ledger& MoneyController::GetLedger() {
    return State().ledger;
}

// The balance is booked and stored before it is written, so whoever hears the change finds the
// stored balance already in step.
void MoneyController::AddMoney(int64_t amount) {
    // The local shared pointer keeps the holder alive while its listeners run, even if one of them
    // replaces it.
    auto money = Money();
    const int64_t before = money->Value();
    const int64_t after = SaturatingAdd(before, amount);
    Record(before, after);
    StoreBalance(after);
    money->SetValue(after);
}

void MoneyController::DecreaseMoney(int64_t amount) {
    auto money = Money();
    const int64_t before = money->Value();
    // There is no floor at zero: 30 less 50 gives -20, so a caller that must not overdraw asks
    // IsEnoughMoney first.
    const int64_t after = SaturatingSub(before, amount);
    Record(before, after);
    StoreBalance(after);
    money->SetValue(after);
}

void MoneyController::AddSessionMoney(int64_t amount) {
    // Held in memory only; it reaches neither storage nor the ledger.
    State().sessionMoney = SaturatingAdd(State().sessionMoney, amount);
}
void MoneyController::ResetSessionMoney() {
    State().sessionMoney = 0;
}
void MoneyController::ResetOfflineMoney() {
    State().offlineMoney = 0;
}
bool MoneyController::IsEnoughMoney(int64_t amount) {
    return amount < Money()->Value();
}

} // namespace Plushko
