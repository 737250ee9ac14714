#pragma once
// The one dialog template: a cream panel with a coloured rim and the title on a ribbon across its
// top edge; the main action is the biggest button inside the panel, a smaller secondary one
// beneath it. Dialogs that hide the main screen show the balance on a plate of their own where the
// machine's top bar stands, so the bar is never an empty slab.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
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

namespace Widgets {

inline constexpr float RibbonHeight = 140;

struct DialogParts {
    Engine::Transform* panel = nullptr;
    Engine::Text* title = nullptr;
};
// A dialog panel named `name` at `position` from the parent's centre.
DialogParts Dialog(Engine::Scene& scene, Engine::Transform* parent, Engine::Vector2 size, Engine::Color rim,
                   std::string title, Engine::Vector2 position = {}, std::string name = "Panel");
// The balance plate (coin and label), centred `fromTop` canvas units below the parent's top edge.
Engine::Text* BalanceBar(Engine::Scene& scene, Engine::Transform* parent, float fromTop);

} // namespace Widgets
} // namespace Plushko
