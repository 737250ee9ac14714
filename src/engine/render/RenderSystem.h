#pragma once
// Collects the frame's draw list (world renderers, then overlay providers such as the UI) and sends
// it to the window and/or the off-screen surface. Nothing is drawn on a frame nobody looks at: no
// window attached, off-screen output disabled and no screenshot pending means OnRender only returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/render/Surface.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class Camera;

class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    // The system of the current runtime, installed on first use.
    static RenderSystem& Get();
    // Null when no runtime exists or rendering was never used in it.
    static RenderSystem* Find();

    // Window output. The driver creates the window; we create its SDL_Renderer and present into it
    // every frame. Passing null detaches. The screen size follows the window's drawable size.
    bool AttachWindow(SDL_Window* window);
    void DetachWindow();
    SDL_Renderer* WindowRenderer() const { return _windowRenderer; }
    SDL_Window* Window() const { return _window; }

    // Off-screen output: every frame is drawn into a software surface of the screen size. Off by
    // default; a pending screenshot renders its one frame regardless.
    void SetOffscreenEnabled(bool enabled) { _offscreenEnabled = enabled; }
    bool OffscreenEnabled() const { return _offscreenEnabled; }

    // Asks for the next rendered frame to be kept (Screenshot uses this).
    void RequestFrame() { _frameRequested = true; }
    bool WantsFrame() const;

    // Overlay providers run after the world has been collected, in the order they were added, and
    // only on frames that are drawn. Returns a token for RemoveOverlayProvider.
    using OverlayProvider = std::function<void(DrawList&)>;
    int AddOverlayProvider(OverlayProvider provider);
    void RemoveOverlayProvider(int token);

    // Runs at the start of every rendered frame, before anything is collected: sources that fill
    // textures lazily (video frames) bring them up to date here. Returns a token for removal.
    int AddPreRenderCallback(std::function<void()> callback);
    void RemovePreRenderCallback(int token);

    // Collects and rasterises one frame now, whatever the output state (tests, screenshots).
    void RenderNow();
    // Runs once after the next rendered frame (and makes sure there is one).
    void AfterNextFrame(std::function<void()> callback);
    // Screenshots requested and not yet written (Screenshot keeps the count here).
    int PendingScreenshots() const { return _pendingScreenshots; }
    void CountScreenshot(int change) { _pendingScreenshots += change; }
    // True when a frame was rendered during the current frame's render step.
    bool HasFrameOfThisFrame() const;
    // Follows the window's drawable size into Screen (called every rendered frame; drivers may call
    // it on resize events too).
    void SyncWindowSize();

    // The last rasterised frame (empty before the first). Its size is the screen's at that frame.
    const Surface& LastFrame() const { return _frame; }
    uint64_t FramesRendered() const { return _framesRendered; }
    const DrawList& LastDrawList() const { return _drawList; }

    // The colour behind everything when no camera is there to give one.
    void SetClearColor(Color c) { _clearColor = c; }

    // Advances particles and animators of the current scene.
    void OnAnimate(float deltaTime, float unscaledDeltaTime) override;
    void OnRender() override;
    void OnSceneUnload() override;

private:
    void Collect();
    void Present();

    SDL_Window* _window = nullptr;
    SDL_Renderer* _windowRenderer = nullptr;
    SDL_Texture* _windowTexture = nullptr;
    int _windowTextureW = 0;
    int _windowTextureH = 0;

    bool _ownsRenderer = false;
    bool _offscreenEnabled = false;
    bool _hasFrame = false;
    uint64_t _lastFrameNumber = 0;
    std::function<void()> _afterFrame;
    int _pendingScreenshots = 0;
    Color _frameClear;
    bool _frameRequested = false;
    uint64_t _framesRendered = 0;
    Color _clearColor{0.1f, 0.1f, 0.12f, 1};

    struct Provider {
        int token;
        OverlayProvider callback;
    };
    std::vector<Provider> _providers;
    std::vector<Provider> _runningProviders;
    bool _providersChanged = false;
    struct PreRender {
        int token;
        std::function<void()> callback;
    };
    std::vector<PreRender> _preRender;
    std::vector<PreRender> _runningPreRender;
    bool _preRenderChanged = false;
    int _nextToken = 1;

    DrawList _drawList;
    Surface _frame;
};

} // namespace Engine
