/*
 * Turns the current scene into a frame of pixels and shows it in an SDL window. OnRender drives
 * it: RenderNow runs the pre-render callbacks, Collect fills and sorts the draw list, the
 * rasterizer draws that list into the frame surface, and Present uploads the surface when a window
 * is attached. Callbacks queued for after the frame come last, so they can read the finished
 * surface. The window, renderer and texture handles change together through AttachWindow and
 * DetachWindow.
 */
#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture.h"

namespace Engine {

RenderSystem::RenderSystem() = default;

RenderSystem::~RenderSystem() {
    DetachWindow();
}

RenderSystem& RenderSystem::Get() {
    if (Runtime* rt = Runtime::Current()) return rt->GetOrAddSystem<RenderSystem>();
    // Outside a runtime (tools, some tests) a process-wide instance stands in.
    static RenderSystem detached;
    return detached;
}

RenderSystem* RenderSystem::Find() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<RenderSystem>() : nullptr;
}

bool RenderSystem::AttachWindow(SDL_Window* window) {
    // Dropping the old window first means a null argument or a failed creation leaves the system
    // detached, not half attached.
    DetachWindow();
    if (!window) return false;
    // A renderer that already exists on the window is borrowed: `owned` stays false, so
    // DetachWindow leaves it to its creator.
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    bool owned = false;
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        owned = renderer != nullptr;
    }
    if (!renderer) {
        Debug::LogError(std::string("RenderSystem: cannot create a renderer for the window: ") +
                        SDL_GetError());
        return false;
    }
    _window = window;
    _windowRenderer = renderer;
    _ownsRenderer = owned;
    SyncWindowSize();
    return true;
}

void RenderSystem::DetachWindow() {
    // The texture goes before the renderer, because SDL frees a renderer's textures along with it
    // and the handle would dangle. A borrowed renderer lives on, so its texture must be freed here
    // anyway.
    if (_windowTexture) SDL_DestroyTexture(_windowTexture);
    _windowTexture = nullptr;
    _windowTextureW = _windowTextureH = 0;
    if (_windowRenderer && _ownsRenderer) SDL_DestroyRenderer(_windowRenderer);
    _windowRenderer = nullptr;
    _ownsRenderer = false;
    _window = nullptr;
}

void RenderSystem::SyncWindowSize() {
    if (!_windowRenderer) return;
    int w = 0, h = 0;
    // On failure or an empty output size the last good screen size stays, so the frame is never
    // resized to nothing from here.
    if (SDL_GetRendererOutputSize(_windowRenderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    if (w != Screen::Width() || h != Screen::Height()) Screen::SetSize(w, h);
}

bool RenderSystem::WantsFrame() const {
    return _window || _offscreenEnabled || _frameRequested;
}

int RenderSystem::AddOverlayProvider(OverlayProvider provider) {
    // Both callback lists draw from this one counter, so an overlay token never equals a
    // pre-render token.
    int token = _nextToken++;
    _providers.push_back({token, std::move(provider)});
    _providersChanged = true;
    return token;
}

void RenderSystem::RemoveOverlayProvider(int token) {
    // An unknown token removes nothing. Removal during Collect's walk affects the next collection,
    // since the running copy still holds the entry.
    std::erase_if(_providers, [&](const Provider& p) { return p.token == token; });
    _providersChanged = true;
}

int RenderSystem::AddPreRenderCallback(std::function<void()> callback) {
    int token = _nextToken++;
    _preRender.push_back({token, std::move(callback)});
    _preRenderChanged = true;
    return token;
}

void RenderSystem::RemovePreRenderCallback(int token) {
    std::erase_if(_preRender, [&](const PreRender& p) { return p.token == token; });
    _preRenderChanged = true;
}

void RenderSystem::Collect() {
    _drawList.Clear();
    Runtime* rt = Runtime::Current();
    Camera* camera = Camera::Main();
    _frameClear = camera ? camera->BackgroundColor() : _clearColor;
    if (camera && rt) {
        Scene* scene = &rt->GetScene();
        // Walked in place: a renderer's submit may create or destroy renderers (particles spawning
        // labels), which the list defers past the walk.
        Renderer::Live().ForEach([&](Renderer* r) {
            GameObject* go = r->GetGameObject();
            // The live list spans the whole process, so objects of other scenes are filtered out
            // here, as are those awaiting destruction.
            if (!go || &go->GetScene() != scene || go->IsPendingDestroy() || !r->IsActiveAndEnabled()) return;
            try {
                r->Submit(*camera, _drawList);
            } catch (const std::exception& e) {
                // An exception costs only this renderer the rest of its submit; commands it
                // already appended stay in the list.
                Debug::LogException(e, "RenderSystem: " + go->Name());
            }
        });
    }
    // Walked from a copy, so a provider may remove itself while running; the copy is taken again only
    // when the list changed, as copying the callbacks allocates.
    if (_providersChanged) {
        _runningProviders = _providers;
        _providersChanged = false;
    }
    for (auto& p : _runningProviders) {
        try {
            p.callback(_drawList);
        } catch (const std::exception& e) {
            Debug::LogException(e, "RenderSystem: overlay");
        }
    }
    // Sorting waits until the overlays have added their commands, so world and overlay commands
    // are ordered in one pass.
    _drawList.Sort();
}

// Leaves the frame request and the queued after-frame callbacks untouched; only OnRender handles
// those.
void RenderSystem::RenderNow() {
    // From a copy taken when the list changed, as the overlay providers are.
    if (_preRenderChanged) {
        _runningPreRender = _preRender;
        _preRenderChanged = false;
    }
    for (auto& h : _runningPreRender) {
        try {
            h.callback();
        } catch (const std::exception& e) {
            Debug::LogException(e, "RenderSystem: pre-render");
        }
    }
    // The size is settled before the surface is resized and the scene collected, so both work with
    // the same screen dimensions.
    SyncWindowSize();
    _frame.Resize(Screen::Width(), Screen::Height());
    Collect();
    _drawList.DropHidden(_frame.Width(), _frame.Height());
    Rasterizer::Draw(_frame, _drawList, _frameClear);
    TextRasterizer::EndFrame();
    ++_framesRendered;
    _lastFrameNumber = Time::FrameCount();
    _hasFrame = true;
}

void RenderSystem::Present() {
    if (!_windowRenderer || _frame.Empty()) return;
    // The texture is kept between frames and rebuilt only when the frame size changes. After a
    // failed creation it is null, so the next call tries again.
    if (!_windowTexture || _windowTextureW != _frame.Width() || _windowTextureH != _frame.Height()) {
        if (_windowTexture) SDL_DestroyTexture(_windowTexture);
        _windowTexture = SDL_CreateTexture(_windowRenderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, _frame.Width(), _frame.Height());
        _windowTextureW = _frame.Width();
        _windowTextureH = _frame.Height();
        if (!_windowTexture) {
            Debug::LogError(std::string("RenderSystem: cannot create the window texture: ") + SDL_GetError());
            return;
        }
    }
    // The pitch is in bytes, at four per ARGB pixel: a frame 800 pixels wide has rows of 3200
    // bytes.
    SDL_UpdateTexture(_windowTexture, nullptr, _frame.Pixels().data(), _frame.Width() * 4);
    SDL_RenderClear(_windowRenderer);
    SDL_RenderCopy(_windowRenderer, _windowTexture, nullptr, nullptr);
    SDL_RenderPresent(_windowRenderer);
}

namespace {
// Ticks the items of the current scene only, passing both scaled and unscaled time. An exception
// is logged per item, so the others still advance.
template <typename T> void TickAll(LiveList<T>& live, float dt, float udt) {
    Runtime* rt = Runtime::Current();
    if (!rt || live.Size() == 0) return;
    Scene* scene = &rt->GetScene();
    live.ForEach([&](T* item) {
        GameObject* go = item->GetGameObject();
        if (!go || &go->GetScene() != scene || !item->IsActiveAndEnabled()) return;
        try {
            item->Tick(dt, udt);
        } catch (const std::exception& e) {
            Debug::LogException(e, "RenderSystem: " + go->Name());
        }
    });
}
} // namespace

void RenderSystem::OnAnimate(float deltaTime, float unscaledDeltaTime) {
    TickAll(Animator::Live(), deltaTime, unscaledDeltaTime);
    TickAll(ParticleSystem::Live(), deltaTime, unscaledDeltaTime);
}

void RenderSystem::OnRender() {
    if (!WantsFrame()) return;
    RenderNow();
    // Cleared before the callbacks run, so a callback that calls AfterNextFrame gets its request
    // kept for the next frame.
    _frameRequested = false;
    if (_window) Present();
    if (_afterFrame) {
        // Moved out and reset before the call, so a callback queued from inside starts a fresh
        // chain instead of replacing the function being run.
        auto callbacks = std::move(_afterFrame);
        _afterFrame = {};
        callbacks();
    }
}

void RenderSystem::AfterNextFrame(std::function<void()> callback) {
    _frameRequested = true;
    if (!_afterFrame) {
        _afterFrame = std::move(callback);
        return;
    }
    auto previous = std::move(_afterFrame);
    // Wraps the earlier chain so callbacks run in the order queued: after A, B and C, the stored
    // function runs A then B, then C.
    _afterFrame = [previous = std::move(previous), callback = std::move(callback)] {
        previous();
        callback();
    };
}

bool RenderSystem::HasFrameOfThisFrame() const {
    // The flag is needed because the stored frame number starts at 0 and would match frame 0
    // before anything was drawn.
    return _hasFrame && _lastFrameNumber == Time::FrameCount();
}

void RenderSystem::OnSceneUnload() {
    // Only the commands are dropped; the last rasterised surface stays readable through LastFrame.
    _drawList.Clear();
}

} // namespace Engine
