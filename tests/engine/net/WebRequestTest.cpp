/*
 * Runs WebRequest against a local HTTP server and checks what each kind of ending leaves in the
 * request, on disk and in the log. A request moves on as the runtime's frames run, so tests pump
 * frames until it is done, or settle it explicitly in headless mode. The server answers by path:
 * normal, redirected, silent, endless or compressed. Each test has its own server, runtime and
 * temporary folder, and the folder is listed afterwards to see that failed downloads leave
 * nothing.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebSystem.h"
#include "support/RoutedHttpServer.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

std::string BigBody() {
    std::string body;
    // Stops at the first line that reaches 300000 bytes. The numbered lines make a lost, doubled
    // or reordered chunk show up when the whole body is compared.
    for (int i = 0; body.size() < 300000; ++i)
        body += "line " + std::to_string(i) + "\n";
    return body;
}

// A gzip stream of 64 MiB of zeros: about 64 kB on the wire.
std::string Bomb() {
    // The static is filled by the shell pipeline on the first call only; later calls return a copy
    // of the same bytes.
    static const std::string bytes = [] {
        std::string out;
        FILE* p = popen("head -c 67108864 /dev/zero | gzip -c", "r");
        char buffer[65536];
        // fread gives 0 at the end of the pipe, which ends the loop. The last block is usually
        // short, so only n bytes are appended.
        while (size_t n = fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        pclose(p);
        return out;
    }();
    return bytes;
}

// The paths these tests ask for. "/slow" is accepted and never answered; "/endless" and "/bomb"
// have no length and end only when the client hangs up (or after 256 MB).
class TestServer : public PlushkoTest::RoutedHttpServer {
public:
    using Answer = RoutedHttpServer::Answer;
    // Paths that are not set here, such as "/missing", get the default 404 with the body "nope".
    TestServer() {
        SetDefault({404, "nope"});
        Set("/hello", {200, "hello world"});
        Set("/big", {200, BigBody()});
        Set("/redirect", {302, "", "Location: /hello\r\n"});
        Set("/slow", {200, "", "", true});
        Set("/endless", Answer::Stream(200, std::string(65536, 'x'), uint64_t{256} << 20, "", false));
        Set("/bomb", Answer::Stream(200, Bomb(), uint64_t{256} << 20, "Content-Encoding: gzip\r\n", false));
    }
};

// The zeroed address asks for port 0, so the system picks a free one and getsockname has to read
// back which. Once the socket is closed nothing listens there, which gives the tests a connection
// that is refused.
int UnusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/plushko-net-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override {
        // Put back here and not at the end of the headless test, because a failed ASSERT returns
        // from the test body early but TearDown still runs.
        Application::SetHeadless(false);
        fs::remove_all(folder);
    }
    // Real-time frames until the request is done (bounded by the wall clock).
    void RunUntilDone(const std::shared_ptr<WebRequest>& request, double seconds = 10) {
        // Giving up at the deadline is not reported as a failure, so callers that depend on the
        // end assert IsDone() themselves.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!request->IsDone() && std::chrono::steady_clock::now() < end) {
            runtime.Frame(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Declared before the runtime and so destroyed after it: requests still pending when a test
    // ends are wound up while the server is there.
    TestServer server;
    Runtime runtime;
    fs::path folder;
};

// Adds nothing to Component; it only gives the tests something to start a coroutine on.
struct Host : Component {};

// The request is taken by value so that the coroutine's frame shares ownership of it across the
// wait. The log is a plain pointer and must outlive the coroutine.
Coroutine Fetch(std::shared_ptr<WebRequest> request, std::vector<std::string>* log) {
    log->push_back("sent");
    co_await request->Wait();
    log->push_back(request->Succeeded() ? "got " + request->Body() : "failed " + request->Error());
}

} // namespace

TEST_F(WebRequestTest, OutcomesOfAGet) {
    ScopedLogCapture log;
    struct Case {
        std::string url;
        bool succeeded;
        long status;
        // errorPart is looked up only in the rows that fail. "onnect" leaves out the first letter
        // so that the message may spell it with either case.
        std::string body, errorPart;
    } cases[] = {
        {server.Url("/hello"), true, 200, "hello world", ""},
        {server.Url("/redirect"), true, 200, "hello world", ""},
        {server.Url("/missing"), false, 404, "nope", "HTTP 404"},
        {"http://127.0.0.1:" + std::to_string(UnusedPort()) + "/hello", false, 0, "", "onnect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = WebRequest::Get(c.url, 5);
        EXPECT_FALSE(request->IsDone());
        RunUntilDone(request);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Succeeded(), c.succeeded);
        // The redirect row expects 200, the status of the page it ended on, not the 302 before it.
        // A refused connection never had a status and reports 0.
        EXPECT_EQ(request->StatusCode(), c.status);
        EXPECT_EQ(request->Body(), c.body);
        if (c.succeeded)
            EXPECT_EQ(request->Error(), "");
        else
            EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << request->Error();
    }
    EXPECT_TRUE(log->Contains(LogLevel::Info, "WebRequest: HTTP 404"));
}

// An answer never takes more memory than its cap, compressed or not; a status-only request reads
// no body at all.
TEST_F(WebRequestTest, AnswersBeyondTheirCapFailAndStatusOnlyReadsNoBody) {
    struct Case {
        std::string path;
        // For "/bomb" the cap has to count unpacked bytes: about 64 kB on the wire already unpack
        // to 64 MiB, 64 times the cap of 1 << 20 = 1048576.
        uint64_t cap;
        bool succeeded;
        std::string errorPart;
    } cases[] = {
        {"/endless", 1 << 20, false, "larger than 1048576 bytes"},
        {"/bomb", 1 << 20, false, "larger than 1048576 bytes"},
        {"/big", 1000, false, "larger than 1000 bytes"},
        {"/big", 1 << 20, true, ""},
        {"/endless", WebRequest::StatusOnly, true, ""},
        {"/bomb", WebRequest::StatusOnly, true, ""},
        {"/missing", WebRequest::StatusOnly, false, "HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.cap));
        auto request = WebRequest::Get(server.Url(c.path), 20, c.cap);
        RunUntilDone(request, 20);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Succeeded(), c.succeeded) << request->Error();
        // Searching for an empty errorPart finds it at position 0, so rows that succeed pass this
        // check as well.
        EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << request->Error();
        EXPECT_LE(request->Body().size(), c.cap);
        EXPECT_LE(request->ReceivedBytes(), c.cap);
    }
    // A download is capped the same way and leaves no file behind.
    const fs::path target = folder / "endless.bin";
    auto download = WebRequest::Download(server.Url("/endless"), target.string(), 20, 1 << 20);
    RunUntilDone(download, 20);
    EXPECT_FALSE(download->Succeeded());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(WebRequestTest, OnlyWebAddressesAreRequested) {
    fs::path secret = folder / "secret.txt";
    std::ofstream(secret) << "do not read";
    // The file URL names a file that exists and can be read, so its failure comes from the scheme
    // and not from a missing file.
    for (std::string url : {"file://" + secret.string(), std::string("ftp://127.0.0.1/x"), std::string("")}) {
        auto request = WebRequest::Get(url, 1);
        // No frame has run yet: a refused address is finished as soon as Get returns.
        EXPECT_TRUE(request->IsDone());
        EXPECT_FALSE(request->Succeeded());
        EXPECT_EQ(request->Error(), WebRequest::SchemeError);
        EXPECT_EQ(request->Body(), "");
    }
}

TEST_F(WebRequestTest, CoroutineAwaitsTheAnswer) {
    auto* host = runtime.GetScene().CreateGameObject("promo")->AddComponent<Host>();
    std::vector<std::string> log;
    auto request = WebRequest::Get(server.Url("/hello"), 5);
    int callbacks = 0;
    // The sum tells the outcomes apart: one success gives 1, a second call would give 2, and a
    // failure adds 100.
    request->OnDone([&](WebRequest& r) { callbacks += r.Succeeded() ? 1 : 100; });
    host->StartCoroutine(Fetch(request, &log));
    RunUntilDone(request);
    runtime.Frame(1.f / 60); // the coroutine phase comes after frame start
    EXPECT_EQ(log, (std::vector<std::string>{"sent", "got hello world"}));
    EXPECT_EQ(callbacks, 1);
}

TEST_F(WebRequestTest, AbortEndsTheWaitAndTheTransfer) {
    auto* host = runtime.GetScene().CreateGameObject("promo")->AddComponent<Host>();
    std::vector<std::string> log;
    auto request = WebRequest::Get(server.Url("/slow"), 30);
    host->StartCoroutine(Fetch(request, &log));
    // These frames let the coroutine log "sent" and suspend in its wait. The single frame after
    // Abort() is then enough to resume it with the error.
    for (int i = 0; i < 5; ++i)
        runtime.Frame(1.f / 60);
    request->Abort();
    runtime.Frame(1.f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"sent", std::string("failed ") + WebRequest::AbortedError}));
    EXPECT_EQ(request->StatusCode(), 0);
}

TEST_F(WebRequestTest, AHeadlessRunWaitsOnlyWhereItReadsAnAnswer) {
    Application::SetHeadless(true);
    // One simulated second passes in a moment of real time: no frame waits for a request by itself.
    auto quick = WebRequest::Get(server.Url("/hello"), 0.5f);
    auto silent = WebRequest::Get(server.Url("/slow"), 0.3f);
    auto download = WebRequest::Get(server.Url("/slow"), 20.f);
    // This one step of simulated time is longer than the timeouts of quick and silent, yet quick
    // still gets its answer below.
    runtime.Frame(1.f);
    EXPECT_FALSE(download->IsDone());
    // Where the game reads an answer at this moment of simulated time, it gets the server's.
    WebSystem::SettleInHeadless(quick);
    ASSERT_TRUE(quick->IsDone());
    EXPECT_TRUE(quick->Succeeded());
    EXPECT_EQ(quick->Body(), "hello world");
    WebSystem::SettleInHeadless(silent);
    ASSERT_TRUE(silent->IsDone());
    EXPECT_FALSE(silent->Succeeded());
    EXPECT_NE(silent->Error().find("timed out"), std::string::npos) << silent->Error();
    // Settling the other two requests did not wait for this one, which is still pending and has to
    // be aborted.
    EXPECT_FALSE(download->IsDone());
    download->Abort();
}

TEST_F(WebRequestTest, RealTimeoutEndsAWindowedRequest) {
    // The 0.2 s limit is the request's own; the 5 s given to the loop only keeps a request that
    // never times out from hanging the test.
    auto request = WebRequest::Get(server.Url("/slow"), 0.2f);
    RunUntilDone(request, 5);
    ASSERT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Succeeded());
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
}

TEST_F(WebRequestTest, DownloadWritesTheFileOnlyOnSuccess) {
    // Nothing has created "videos" at this point, so the download has to make the missing folder
    // itself.
    const fs::path target = folder / "videos" / "app.mp4";
    auto request = WebRequest::Download(server.Url("/big"), target.string(), 10);
    RunUntilDone(request);
    ASSERT_TRUE(request->Succeeded()) << request->Error();
    // A download's bytes go to the file, so the body stays empty and ReceivedBytes() is what tells
    // the size.
    EXPECT_EQ(request->Body(), "");
    std::ifstream in(target, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, BigBody());
    EXPECT_EQ(request->ReceivedBytes(), content.size());

    // A failed download leaves the earlier file as it was and no temporary file behind.
    for (std::string path : {"/missing", "/slow"}) {
        // The two paths fail in different ways: "/missing" gets a complete 404 answer, whose
        // "nope" must not replace the video, and "/slow" runs into the 0.3 s timeout.
        auto failed = WebRequest::Download(server.Url(path), target.string(), 0.3f);
        RunUntilDone(failed, 5);
        ASSERT_TRUE(failed->IsDone());
        EXPECT_FALSE(failed->Succeeded());
    }
    std::ifstream again(target, std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, content);
    // FolderEntries() lists only the top folder, so the subfolder that would hold a leftover
    // temporary file is listed here.
    std::vector<std::string> entries;
    for (auto& entry : fs::directory_iterator(target.parent_path()))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, (std::vector<std::string>{"app.mp4"}));
}

TEST_F(WebRequestTest, PendingRequestsEndWithTheRuntime) {
    // Held outside the inner scope so that the request outlives its runtime and its final state
    // can still be read.
    std::shared_ptr<WebRequest> request;
    {
        Runtime inner;
        request = WebRequest::Download(server.Url("/slow"), (folder / "x.bin").string(), 30);
        request->OnDone([](WebRequest&) { ADD_FAILURE() << "no callback after the runtime ended"; });
        inner.Frame(1.f / 60);
    }
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), WebRequest::AbortedError);
    EXPECT_TRUE(FolderEntries().empty());
}
