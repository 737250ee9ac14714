#pragma once
// The UI's engine system: lays out every canvas at the frame start, has the pointer dispatched to
// the widgets (PointerDispatch), answers hit tests, and adds the UI's draw commands to
// each rendered frame. Installs itself when the first canvas is enabled.
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerDispatch.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class InputField;
class DrawList;

// One graphic as the UI draws it this frame.
struct UiElement {
    Graphic* graphic = nullptr;
    float alpha = 1;            // product of the canvas groups above
    bool blocksRaycasts = true; // no group above turned raycasts off
    bool raycastable = false;   // its canvas has an enabled raycaster
    bool clipped = false;
    Rect clip;            // canvas units
    UiVisualScale visual; // pressed looks of selectables above
    UiMatrix matrix;      // the graphic's local space to canvas space
    Rect rect;            // the graphic's rect in its local space
    int layer = 0;        // sorting layer index of the canvas it draws with
    int order = 0;        // that canvas's sorting order
};

class UiSystem final : public EngineSystem, public std::enable_shared_from_this<UiSystem> {
public:
    // How far (canvas units) a press must travel before it becomes a drag.
    static constexpr float DragThreshold = 10;

    // The current runtime's system, installed with its hooks on first use; null without a runtime.
    static UiSystem* Install();
    static UiSystem* Find();

    // Lays out every root canvas.
    static void UpdateLayout();
    // Lays out and answers what the UI draws this frame, first drawn first: canvases by sorting
    // layer and order, each in hierarchy order. `applyLooks` lets selectables set their tints.
    static void CollectElements(std::vector<UiElement>& out, bool applyLooks = false);
    // The top-most raycast target at a screen point; null over nothing (or over the bars).
    static Graphic* Raycast(Vector2 screen);
    // Appends the UI's draw commands, overlay layer, painter's order.
    static void BuildDrawList(DrawList& list);
    // The first enabled component from `graphic`'s object upwards that takes presses, as a tap finds it.
    static Component* PressHandlerOf(Graphic* graphic);
    // A click on `pressed` as a tap delivers it: to it, then to the other click listeners of its object.
    static void DeliverClick(Component* pressed, const PointerEventData& data);

    // The input field that takes typed text.
    InputField* FocusedField() const;
    void SetFocusedField(InputField* field);

    void OnFrameStart() override;
    void OnSceneUnload() override;

private:
    void HookUp();

    bool _hooked = false;
    PointerDispatch _pointer;
    Weak<InputField> _focused;
};

} // namespace Engine
