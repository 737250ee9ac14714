#pragma once
// Keyboard focus over the UI's buttons: which ones can take it, moving it in reading order (Tab) or
// towards a direction (the arrows), pressing the focused one, and the ring that shows it.
//
// A button can take the focus when a tap at its centre would press it: it is interactable, shown,
// and the top-most thing there (so a panel over a screen keeps the focus on the panel). A button as
// large as the screen (a dim backdrop that closes its panel) takes no focus; keys reach it by role.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace Engine {

class DrawList;
class Selectable;
class Texture;

// Sizes in canvas units, so the ring keeps its look at every window size.
struct FocusRingStyle {
    Color band{1.f, 0.8f, 0.25f, 1.f}; // the ring itself
    Color edge{0.2f, 0.1f, 0.3f, 1.f}; // a thin line on both sides of it, for contrast anywhere
    float bandWidth = 9;
    float edgeWidth = 3;
    float gap = 8;       // between the button's edge and the ring
    float breathe = 6;   // how far the ring swells out and back
    float period = 1.6f; // seconds of one swell
};

class UiFocus {
public:
    struct Target {
        Selectable* selectable = nullptr;
        Rect screen; // pixels, origin bottom left
    };

    // The game's look of the ring; stays across in-process restarts.
    static void SetRingStyle(const FocusRingStyle& style);
    static const FocusRingStyle& RingStyle();

    // Everything that can take the focus now, in reading order (rows top to bottom, left to right).
    static std::vector<Target> Targets();
    static bool CanTakeFocus(const Selectable* selectable);
    // The top-most button of this role that a tap could press now, or null.
    static Button* FindRole(KeyRole role);
};

// The focus of one runtime (owned by the controls system).
class FocusNavigator {
public:
    FocusNavigator();
    ~FocusNavigator();

    bool Visible() const { return _visible; }
    Selectable* Focused() const { return _focused.Get(); }
    // Shows the ring; on the first target when nothing (reachable) has the focus.
    void Show();
    void Hide();
    void Focus(Selectable* selectable);
    // Tab order, wrapping: +1 next, -1 previous. Shows the ring first if it was hidden.
    void Step(int direction);
    // The nearest target towards `direction` (a unit vector, y up); a scroll view that holds the
    // focus scrolls on when nothing lies that way. Shows the ring first if it was hidden.
    void Move(Vector2 direction);
    // Once a frame: a focus that can no longer be taken moves to the first target.
    void Validate();

    // Press and release of the focused selectable, as a tap delivers them: down shows its pressed
    // look, up clicks it when it still has the focus and can take it.
    void PressDown();
    void PressUp();
    bool Pressing() const { return static_cast<bool>(_pressed); }

    void Draw(DrawList& list, double time);

private:
    bool ScrollTowards(Vector2 direction);
    void CancelPress();

    bool _visible = false;
    Weak<Selectable> _focused;
    Weak<Selectable> _pressed;
    std::shared_ptr<Texture> _ring;
    int _ringWidth = 0, _ringHeight = 0;
};

} // namespace Engine
