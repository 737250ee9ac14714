#pragma once
// Drives every pending web request of a runtime through one libcurl multi handle, at frame start.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"

namespace Engine {

class WebRequest;

class WebSystem final : public EngineSystem {
public:
    WebSystem();
    ~WebSystem() override;

    void OnFrameStart() override;

    bool Add(const std::shared_ptr<WebRequest>& request);
    void Remove(WebRequest& request);
    size_t PendingCount() const { return _pending.size(); }
    // Drives transfers without waiting and settles the finished ones.
    void Poll();

    // Headless runs race simulated time ahead of the network, and no frame waits for a request by
    // itself (a download or a ping that trickles holds nothing). A request whose answer is read at a
    // fixed moment of simulated time (the connection probe, an ad load) settles at that moment:
    // this waits, at most its real timeout, so the run reads the server's answer, not how fast the
    // simulation got there. Nothing happens in a window or once the request is done.
    static void SettleInHeadless(const std::shared_ptr<WebRequest>& request);

private:
    // Headless: waits on the network until `request` is done or its real timeout has passed.
    void Settle(const std::shared_ptr<WebRequest>& request);
    // libcurl asks before every request it sends, redirects included: the address rule holds for
    // each hop, not only for the address asked for.
    static int CheckAddress(void* request, char*, char*, int, int);

    [[maybe_unused]] void* _multi = nullptr; // libcurl's multi handle (desktop)
    std::vector<std::shared_ptr<WebRequest>> _pending;
    std::vector<std::pair<const WebRequest*, std::string>> _refused; // why a hop was refused
};

} // namespace Engine
