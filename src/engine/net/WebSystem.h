#pragma once
// Drives every pending web request of a runtime through one libcurl multi handle, at frame start.
#include <memory>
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

private:
    // Headless: waits on the network until `request` is done or its real timeout has passed.
    void Settle(const std::shared_ptr<WebRequest>& request);

    [[maybe_unused]] void* _multi = nullptr; // libcurl's multi handle (desktop)
    std::vector<std::shared_ptr<WebRequest>> _pending;
};

} // namespace Engine
