/*
 * Checks how remote configuration is fetched from a local HTTP server, activated, kept on disk and
 * backed by defaults. A fetched document takes effect once ActivateFetched is called, which Launch
 * does in the fetch's continuation; from then on its values are also there for a later service on
 * the same folder. Launch plays one program start, so calling it twice in a test shows what one
 * run leaves to the next. Keys found in neither the activated values nor the defaults have no
 * value.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "support/RoutedHttpServer.h"

using Sdk::FetchFailureReason;
using Sdk::LastFetchStatus;
using Sdk::RemoteConfigService;
using Answer = PlushkoTest::RoutedHttpServer::Answer;
namespace fs = std::filesystem;

namespace {
// No server document in these tests uses "2;2", so reading it back shows that a default was
// served.
const std::vector<std::pair<std::string, std::string>> Defaults = {{"InterstitialPattern", "2;2"},
                                                                   {"_minInterDelay", "30"}};

struct RemoteConfigServiceTest : ::testing::Test {
    // The test framework builds a new fixture for each test, so routes and request counts start
    // afresh.
    PlushkoTest::RoutedHttpServer server;
    std::string dir;

    void SetUp() override {
        Engine::ProcessState::ResetAll();
        dir = (fs::temp_directory_path() /
               ("plushko-rc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        Engine::Application::SetPersistentDataPath(dir);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its server.
        ASSERT_TRUE(server.Listening());
    }
    void TearDown() override {
        Engine::ProcessState::ResetAll();
        fs::remove_all(dir);
    }

    // One launch: a service on `url`, one zero-expiration fetch, activation on success.
    Sdk::ConfigInfo Launch(const std::string& url, std::unique_ptr<RemoteConfigService>& service) {
        // The new service is built before the assignment destroys the one from the previous
        // launch. The 3 is the timeout in seconds, kept short for addresses that do not answer.
        service = std::make_unique<RemoteConfigService>(url, 3);
        service->SetDefaults(Defaults);
        bool called = false;
        // Returns true even for an address that will be refused; the failure is reported through
        // Info. The continuation captures locals by reference, so the wait below has to finish
        // before this function returns.
        EXPECT_TRUE(service->FetchAsync(std::chrono::seconds(0), [&] {
            called = true;
            if (service->Info().Status == LastFetchStatus::Success) service->ActivateFetched();
        }));
        service->WaitForFetch();
        // The continuation runs after a failed fetch as well, and has run by the time WaitForFetch
        // returns.
        EXPECT_TRUE(called);
        return service->Info();
    }
};
} // namespace

TEST_F(RemoteConfigServiceTest, AFetchedDocumentIsActivatedKeptAndServedByALaterRunThatCannotFetch) {
    // Leaves out one default key and adds an unknown one, to show that the document is laid over
    // the defaults key by key.
    server.Set("/rc.json", {200, R"({"InterstitialPattern":"3;4","Extra":"x"})"});
    std::unique_ptr<RemoteConfigService> service;
    EXPECT_EQ(Launch(server.Url("/rc.json"), service).Status, LastFetchStatus::Success);
    EXPECT_EQ(service->GetValue("InterstitialPattern"), "3;4");
    EXPECT_EQ(service->GetValue("_minInterDelay"), "30"); // not in the document: the default
    EXPECT_EQ(service->GetValue("Extra"), "x");
    EXPECT_EQ(service->GetValue("Missing"), std::nullopt);
    EXPECT_EQ(service->AllValues().at("InterstitialPattern"), "3;4");

    // The next run's server is gone: the kept values serve.
    auto info = Launch("http://127.0.0.1:9/rc.json", service);
    EXPECT_EQ(info.Status, LastFetchStatus::Failure);
    EXPECT_EQ(info.FailureReason, FetchFailureReason::Error);
    EXPECT_EQ(service->GetValue("InterstitialPattern"), "3;4");
}

TEST_F(RemoteConfigServiceTest, ABadAnswerFailsAndActivatesNothingOfIt) {
    // The value alone fills the size limit, and the quotes, braces and key around it add 8 bytes.
    // The document is valid JSON, so its size is the one reason to refuse it.
    const std::string big = "{\"k\":\"" + std::string(RemoteConfigService::MaxDocumentBytes, 'a') + "\"}";
    struct Case {
        const char* name;
        Answer answer;
        FetchFailureReason reason;
    };
    // Most bodies carry "9;9", which would show up in GetValue if any part of a refused answer
    // were used. In the case of the number value the first entry is fine, so one bad value has to
    // reject the whole document. Status 429 is the one answer with a reason of its own.
    const Case cases[] = {
        {"not JSON", {200, "{\"InterstitialPattern\":\"9;9\""}, FetchFailureReason::Error},
        {"an array", {200, "[\"9;9\"]"}, FetchFailureReason::Error},
        {"a number value",
         {200, R"({"InterstitialPattern":"9;9","_minInterDelay":5})"},
         FetchFailureReason::Error},
        {"a nested object", {200, R"({"InterstitialPattern":{"a":"9;9"}})"}, FetchFailureReason::Error},
        {"a null value", {200, R"({"InterstitialPattern":null})"}, FetchFailureReason::Error},
        {"bad UTF-8", {200, "{\"InterstitialPattern\":\"\xff\xfe\"}"}, FetchFailureReason::Error},
        {"larger than 1 MiB", {200, big}, FetchFailureReason::Error},
        {"throttled", {429, R"({"InterstitialPattern":"9;9"})"}, FetchFailureReason::Throttled},
        {"a server error", {500, R"({"InterstitialPattern":"9;9"})"}, FetchFailureReason::Error},
        {"a redirect to plain http",
         {302, "", "Location: http://127.0.0.1:9/x.json\r\n"},
         FetchFailureReason::Error},
    };
    // Values an earlier run activated must survive every one of them.
    server.Set("/good.json", {200, R"({"InterstitialPattern":"1;5"})"});
    std::unique_ptr<RemoteConfigService> service;
    ASSERT_EQ(Launch(server.Url("/good.json"), service).Status, LastFetchStatus::Success);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set("/bad.json", c.answer);
        // Each case gets a new service, so the "1;5" checked below has to come from the values
        // kept on disk.
        auto info = Launch(server.Url("/bad.json"), service);
        EXPECT_EQ(info.Status, LastFetchStatus::Failure);
        EXPECT_EQ(info.FailureReason, c.reason);
        EXPECT_FALSE(info.FailureDetail.empty());
        // A failed fetch leaves nothing waiting, so activation reports false.
        EXPECT_FALSE(service->ActivateFetched());
        EXPECT_EQ(service->GetValue("InterstitialPattern"), "1;5");
        EXPECT_EQ(service->GetValue("_minInterDelay"), "30");
    }
}

TEST_F(RemoteConfigServiceTest, RefusedAddressesAndTheNetworkSwitchNeverReachTheServer) {
    server.Set("/rc.json", {200, R"({"InterstitialPattern":"9;9"})"});
    std::unique_ptr<RemoteConfigService> service;
    Engine::Network::SetEnabled(false);
    auto info = Launch(server.Url("/rc.json"), service);
    EXPECT_EQ(info.FailureReason, FetchFailureReason::Error);
    // No request arrived, so the switch stops the fetch before it gets to the server.
    EXPECT_EQ(server.Requests("/rc.json"), 0);
    // Switched on again so that the failures below are due to the addresses themselves.
    Engine::Network::SetEnabled(true);

    // Plain http is accepted for the loopback address in the other tests but not for an outside
    // host. The others have the wrong scheme or no scheme.
    for (const char* url : {"http://example.com/rc.json", "ftp://127.0.0.1/rc.json", "rc.json", ""}) {
        SCOPED_TRACE(url);
        info = Launch(url, service);
        EXPECT_EQ(info.Status, LastFetchStatus::Failure);
        EXPECT_EQ(info.FailureReason, FetchFailureReason::Error);
    }
    EXPECT_EQ(service->GetValue("InterstitialPattern"), "2;2");
}

TEST_F(RemoteConfigServiceTest, DamagedKeptValuesAreReportedAndTheDefaultsServe) {
    {
        std::ofstream out(RemoteConfigService::FilePath());
        // Well-formed JSON, but the value is a number where kept values must be texts.
        out << R"({"InterstitialPattern": 7})";
    }
    Engine::ScopedLogCapture log;
    RemoteConfigService service("http://127.0.0.1:9/");
    service.SetDefaults(Defaults);
    EXPECT_EQ(service.GetValue("InterstitialPattern"), "2;2");
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, RemoteConfigService::FileName));
}

TEST_F(RemoteConfigServiceTest, EndingTheServiceStopsAHangingFetchWithoutItsContinuation) {
    // The last field makes the server hold this answer back, so the fetch is still open when the
    // service ends.
    server.Set("/hang.json", {200, "", "", true});
    bool called = false;
    const auto start = std::chrono::steady_clock::now();
    {
        RemoteConfigService service(server.Url("/hang.json"), 30);
        ASSERT_TRUE(service.FetchAsync(std::chrono::seconds(0), [&] { called = true; }));
        EXPECT_FALSE(service.FetchAsync(std::chrono::seconds(0), [] {})); // one at a time
        // Gives the transfer time to start, so that the destructor has to cut a running one.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The continuation may refer to things that end with the service, so it must not run during or
    // after destruction.
    EXPECT_FALSE(called);
    // Far below the 30 s timeout: the transfer was cut, not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(RemoteConfigServiceTest, ACacheExpirationServesARecentFetchWithoutAskingAgain) {
    server.Set("/rc.json", {200, R"({"InterstitialPattern":"3;3"})"});
    RemoteConfigService service(server.Url("/rc.json"));
    service.SetDefaults(Defaults);
    ASSERT_TRUE(service.FetchAsync(std::chrono::seconds(0), [] {}));
    service.WaitForFetch();
    // Accepted and reported as a success, but the fetch made just before is younger than 3600 s,
    // so the server still counts one request.
    ASSERT_TRUE(service.FetchAsync(std::chrono::seconds(3600), [] {}));
    service.WaitForFetch();
    EXPECT_EQ(service.Info().Status, LastFetchStatus::Success);
    EXPECT_EQ(server.Requests("/rc.json"), 1);
    // A zero expiration treats any earlier fetch as too old, so the server is asked a second time.
    ASSERT_TRUE(service.FetchAsync(std::chrono::seconds(0), [] {}));
    service.WaitForFetch();
    EXPECT_EQ(server.Requests("/rc.json"), 2);
}
