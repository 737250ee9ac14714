#pragma once
// The one dialog template: a cream panel with a coloured rim and the title on a ribbon across its
// top edge; the main action is the biggest button inside the panel, a smaller secondary one
// beneath it. Dialogs that hide the main screen show the balance on a plate of their own where the
// machine's top bar stands, so the bar is never an empty slab.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class RectTransform;
class Scene;
class Text;
class Transform;
} // namespace Engine

namespace Plushko {

// Shows the balance whenever its object is shown; a reward's coins tick it up from there.
class BalanceView : public Engine::Component {
public:
    Engine::Text* _label = nullptr;
    void OnEnable() override;
    bool ReceivesUpdates() const override { return false; }
};

// Keeps a dialog inside the band of its screen that is free: below what the screen keeps at its top
// (the balance, the machine's bar) and above its bottom, on every window. A panel taller than the
// band is shrunk to fit it and moved into it, with the nodes that belong to it but hang elsewhere
// (`_extra`, moved and scaled about the panel's centre). Positions stay as authored where it fits.
class DialogFit : public Engine::Component {
public:
    Engine::RectTransform* _panel = nullptr;
    Engine::RectTransform* _screen = nullptr; // whose height is shared out; null: the panel's parent
    std::vector<Engine::RectTransform*> _extra;
    float _top = 0;     // column units kept free below the screen's top edge
    float _bottom = 24; // and above its bottom edge
    bool _move = true;  // false: only shrink (a panel that slides in on its own)

    void Start() override;
    void LateUpdate() override;

private:
    struct Authored {
        Engine::RectTransform* rect;
        Engine::Vector2 position;
        Engine::Vector3 scale;
    };
    std::vector<Authored> _authored;
    float _height = -1; // the screen height fitted last
};

namespace Widgets {

inline constexpr float RibbonHeight = 140;
// How far the ribbon stands above a panel's top edge.
inline constexpr float RibbonOverhang = 60;

struct DialogParts {
    Engine::Transform* panel = nullptr;
    Engine::Text* title = nullptr;
    DialogFit* fit = nullptr; // on the panel; set its reserves
};
// A dialog panel named `name` at `position` from the parent's centre.
DialogParts Dialog(Engine::Scene& scene, Engine::Transform* parent, Engine::Vector2 size, Engine::Color rim,
                   std::string title, Engine::Vector2 position = {}, std::string name = "Panel");
// The balance plate (coin and label), centred `fromTop` canvas units below the parent's top edge.
Engine::Text* BalanceBar(Engine::Scene& scene, Engine::Transform* parent, float fromTop);

} // namespace Widgets
} // namespace Plushko
