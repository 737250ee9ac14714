#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

bool Screenshot::WritePng(const std::string& path) {
    RenderSystem& rs = RenderSystem::Get();
    if (!rs.HasFrameOfThisFrame()) rs.RenderNow();
    return rs.LastFrame().WritePng(path);
}

void Screenshot::Request(const std::string& path) {
    RenderSystem& rs = RenderSystem::Get();
    rs.CountScreenshot(+1);
    rs.AfterNextFrame([path] {
        RenderSystem& now = RenderSystem::Get();
        now.CountScreenshot(-1);
        now.LastFrame().WritePng(path);
    });
}

bool Screenshot::HasPending() {
    // The requests belong to the frames of the runtime that will render them.
    const RenderSystem* rs = RenderSystem::Find();
    return rs && rs->PendingScreenshots() > 0;
}

} // namespace Engine
