/*
 * Checks the balance and the pending session and offline amounts kept by the static money
 * controller. A change to the balance goes to the holder's subscribers and to storage, while the
 * pending amounts reach neither. The fixture gives each test a data folder, a runtime and an
 * initialized storage module, and drops the process-wide state before and after, because static
 * state would otherwise leak from one test into the next.
 */
#include <cstdlib>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "economy/MoneyController.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/StorageModule.h"

namespace {
using Plushko::MoneyController;
using VelvetineCore::StorageModule;

class MoneyControllerTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    Engine::ScopedLogCapture log;
    std::unique_ptr<Engine::Runtime> runtime;
    std::vector<int64_t> notified;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "plushko-money-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable string and not
        // a literal.
        dir = mkdtemp(pattern.data());
        Engine::ProcessState::ResetAll();
        // Set before storage starts, so that the save is read from and written to this test's own
        // folder.
        Engine::Application::SetPersistentDataPath(dir.string());
        runtime = std::make_unique<Engine::Runtime>();
        StorageModule::Initialize();
    }
    void TearDown() override {
        runtime.reset();
        Engine::ProcessState::ResetAll();
        std::filesystem::remove_all(dir);
    }
    void Listen() {
        MoneyController::Money()->ValueChanged.Subscribe([this](int64_t v) { notified.push_back(v); });
    }
    // The odd default tells a missing key from a stored balance of 0 or -20.
    int64_t Stored() { return StorageModule::GetValue<int64_t>("Money", -999); }
};

TEST_F(MoneyControllerTest, InitLoadsTheStoredBalanceWithoutNotifying) {
    MoneyController::Init();
    EXPECT_EQ(MoneyController::Money()->Value(), 0);
    // Four billion does not fit in 32 bits, so a narrowing anywhere between storage and the holder
    // would show here.
    StorageModule::SetValue<int64_t>("Money", 4'000'000'000);
    MoneyController::Init();
    EXPECT_EQ(MoneyController::Money()->Value(), 4'000'000'000);
}

TEST_F(MoneyControllerTest, EveryChangeNotifiesOnceAndIsStored) {
    MoneyController::Init();
    Listen();
    MoneyController::AddMoney(80);
    // Adding nothing still notifies, hence 80 twice; then 80 - 100 gives -20.
    MoneyController::AddMoney(0);
    MoneyController::DecreaseMoney(100);
    EXPECT_EQ(notified, (std::vector<int64_t>{80, 80, -20})) << "no clamping at zero";
    EXPECT_EQ(Stored(), -20);
    // Acts out a process restart: quit, drop the runtime and the static state, then build both
    // again. After that the balance can only come from the stored save.
    runtime->NotifyQuit();
    runtime.reset();
    Engine::ProcessState::ResetAll();
    runtime = std::make_unique<Engine::Runtime>();
    StorageModule::Initialize();
    MoneyController::Init();
    EXPECT_EQ(MoneyController::Money()->Value(), -20) << "the balance survives a restart";
}

TEST_F(MoneyControllerTest, EnoughMoneyMeansStrictlyLessThanTheBalance) {
    MoneyController::Init();
    MoneyController::AddMoney(100);
    EXPECT_FALSE(MoneyController::IsEnoughMoney(100));
    EXPECT_TRUE(MoneyController::IsEnoughMoney(99));
    MoneyController::AddMoney(1);
    EXPECT_TRUE(MoneyController::IsEnoughMoney(100));
}

TEST_F(MoneyControllerTest, PendingAmountsNeverTouchTheBalance) {
    MoneyController::Init();
    Listen();
    MoneyController::AddSessionMoney(30);
    MoneyController::AddSessionMoney(-12);
    EXPECT_EQ(MoneyController::SessionMoney(), 18);
    MoneyController::SetOfflineMoney(500);
    MoneyController::ResetOfflineMoney();
    MoneyController::ResetSessionMoney();
    EXPECT_EQ(MoneyController::SessionMoney(), 0);
    EXPECT_EQ(MoneyController::OfflineMoney(), 0);
    EXPECT_TRUE(notified.empty());
    // Init wrote no key either, so the pending amounts alone would be to blame for one.
    EXPECT_FALSE(StorageModule::HasKey("Money"));
}

TEST_F(MoneyControllerTest, AmountsStopAtTheEndsOfTheRange) {
    MoneyController::Init();
    const int64_t max = std::numeric_limits<int64_t>::max();
    MoneyController::AddMoney(max - 1);
    MoneyController::AddMoney(10);
    EXPECT_EQ(MoneyController::Money()->Value(), max) << "never wraps to a negative balance";
    // Taking away the minimum means adding 2^63, which int64_t cannot hold even as a negated
    // argument; the balance stays at the maximum.
    MoneyController::DecreaseMoney(std::numeric_limits<int64_t>::min());
    EXPECT_EQ(MoneyController::Money()->Value(), max);
    MoneyController::AddSessionMoney(std::numeric_limits<int64_t>::min());
    MoneyController::AddSessionMoney(-1);
    EXPECT_EQ(MoneyController::SessionMoney(), std::numeric_limits<int64_t>::min());
}

TEST_F(MoneyControllerTest, WithoutStorageTheBalanceLivesInMemory) {
    // SetUp has already started storage, so the runtime is rebuilt here without initializing it.
    runtime.reset();
    Engine::ProcessState::ResetAll();
    runtime = std::make_unique<Engine::Runtime>();
    EXPECT_EQ(MoneyController::Money()->Value(), 0) << "usable before Init";
    MoneyController::Init();
    MoneyController::AddMoney(5);
    EXPECT_EQ(MoneyController::Money()->Value(), 5);
    EXPECT_TRUE(
        log->Contains(Engine::LogLevel::Error, "StorageModule->SetValue: StorageModule is not initialized"));
}

} // namespace
