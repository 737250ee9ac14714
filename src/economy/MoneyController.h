#pragma once
// The balance, persisted under "Money", and the two pending amounts (the current dive's money and
// the offline earnings). All state is class-wide; the component itself carries nothing.
#include <cstdint>
#include <memory>

#include "economy/BindingValue.h"
#include "engine/core/Object.h"

namespace Plushko {

class MoneyController : public Engine::Component {
public:
    static int64_t SessionMoney();
    static void SetSessionMoney(int64_t value);
    static int64_t OfflineMoney();
    static void SetOfflineMoney(int64_t value);
    // The balance holder. Init creates it; before that a holder of 0 stands in.
    static std::shared_ptr<BindingLong> Money();
    static void SetMoney(std::shared_ptr<BindingLong> money);

    // Creates the holder and writes the stored balance into it (nobody is subscribed yet).
    static void Init();
    // One write of the new balance (listeners run once), then the balance is stored.
    static void AddMoney(int64_t amount);
    static void DecreaseMoney(int64_t amount);
    static void AddSessionMoney(int64_t amount);
    static void ResetSessionMoney();
    static void ResetOfflineMoney();
    // Strictly less than the balance: an equal balance is not enough.
    static bool IsEnoughMoney(int64_t amount);

    // Every change of the balance since Init, through AddMoney and DecreaseMoney:
    // balance = start + earned - spent, unless something set the balance some other way.
    struct Ledger {
        int64_t start = 0;
        int64_t earned = 0;
        int64_t spent = 0;
    };
    static const Ledger& GetLedger();

    bool ReceivesUpdates() const override { return false; }
};

} // namespace Plushko
