#pragma once
// A screen-space canvas. A root canvas (no canvas above it) is laid out at the reference resolution
// 1080x1920, scaled to fit the window whole (keeping its aspect) and centred, with bars on the long
// sides; it draws above the world. A canvas under another one draws inline with its parent unless it
// overrides sorting, which lifts it (and what it holds) to its own sorting layer and order.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiComponent.h"

namespace Engine {

class Canvas final : public UiComponent {
public:
    static constexpr float ReferenceWidth = 1080;
    static constexpr float ReferenceHeight = 1920;
    static constexpr const char* DefaultSortingLayer = "Default";
    static constexpr const char* UiSortingLayer = "UI";

    // The window mapping shared by every root canvas: screen pixels per canvas unit, the canvas area
    // in screen pixels, and conversions both ways (both with the origin at the bottom left). The
    // reference area always fits the window whole, and the canvas grows past it to fill the window,
    // so anchors stick to the window's edges on any aspect and full-screen layers cover it all.
    static float ScaleFactor();
    static Rect ScreenArea();
    // The root canvases' size in canvas units: the reference, grown along one axis to the window's aspect.
    static Vector2 Size();
    static Vector2 ScreenToCanvas(Vector2 screen);
    static Vector2 CanvasToScreen(Vector2 canvas);
    static Rect CanvasToScreen(const Rect& canvasRect);

    void SetSortingOrder(int order) { _sortingOrder = order; }
    int SortingOrder() const { return _sortingOrder; }
    void SetOverrideSorting(bool overrideSorting) { _overrideSorting = overrideSorting; }
    bool OverrideSorting() const { return _overrideSorting; }
    void SetSortingLayerName(std::string name) { _sortingLayer = std::move(name); }
    const std::string& SortingLayerName() const { return _sortingLayer; }
    // Layers stack in this order: "Default", "UI", then other names in the order first asked for.
    static int SortingLayerIndex(std::string_view name);

    // No canvas on any ancestor object.
    bool IsRootCanvas() const;
    // The canvas whose layer and order this one draws with: itself when root or overriding.
    const Canvas* SortingCanvas() const;
    int EffectiveSortingLayer() const;
    int EffectiveSortingOrder() const;

    // Every canvas that is enabled on an active object, in the order they were enabled.
    static const std::vector<Canvas*>& EnabledCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;
    UiKind Kind() const override { return UiKind::Canvas; }

private:
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    std::string _sortingLayer = DefaultSortingLayer;
};

} // namespace Engine
