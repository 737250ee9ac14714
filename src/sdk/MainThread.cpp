/*
 * Queues callbacks on a system of the current runtime and runs them in posting order at frame
 * start; RunPending drains the same queue on demand.
 */
#include "sdk/MainThread.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Sdk::MainThread {
namespace {

class Pump : public Engine::EngineSystem {
public:
    std::vector<std::function<void()>> queue;
    void OnFrameStart() override { Run(); }
    void Run() {
        // Callbacks may post again; those wait for the next frame.
        std::vector<std::function<void()>> now;
        // Swapping empties the queue first, so a callback that posts cannot reallocate the vector
        // this loop is walking.
        now.swap(queue);
        for (auto& callback : now) {
            // A std::exception is logged here, so callbacks after it still run.
            try {
                callback();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e, "Sdk callback: ");
            }
        }
    }
};

} // namespace

void Post(std::function<void()> callback) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) {
        callback();
        return;
    }
    runtime->GetOrAddSystem<Pump>().queue.push_back(std::move(callback));
}

void RunPending() {
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->GetOrAddSystem<Pump>().Run();
}

} // namespace Sdk::MainThread
