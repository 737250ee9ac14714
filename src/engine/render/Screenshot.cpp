/*
 * Saves the render system's last frame as a PNG, either at once or in a callback after the next
 * frame, counting the requests still waiting.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace Engine {
namespace {
int gPending = 0;
ProcessReset gReset([] { gPending = 0; });
} // namespace

bool Screenshot::WritePng(const std::string& path) {
    RenderSystem& rs = RenderSystem::Get();
    if (!rs.HasFrameOfThisFrame()) rs.RenderNow();
    return rs.LastFrame().WritePng(path);
}

void Screenshot::Request(const std::string& path) {
    ++gPending;
    RenderSystem::Get().AfterNextFrame([path] {
        // Counted down whatever the write returns, so a failed save cannot leave HasPending true.
        --gPending;
        RenderSystem::Get().LastFrame().WritePng(path);
    });
}

bool Screenshot::HasPending() {
    return gPending > 0;
}

} // namespace Engine
