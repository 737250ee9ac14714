#pragma once
// The base of every full screen: exactly one is current; showing one hides the others.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class CanvasGroup;
}

namespace Plushko {

class SessionController;
class UIController;

class UIGroup : public Engine::Component {
public:
    using ShowGroupEvent = Engine::Event<UIGroup*>;

    bool IsInitialized = false;

    // Raised by a screen when it is shown, with itself; the controller hides the others first.
    virtual ShowGroupEvent& ShowGroup() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Reset() = 0;
    virtual void Initialize() = 0;

    bool ReceivesUpdates() const override { return false; }

    // The registry this screen belongs to; it hands itself over when it takes the screen.
    UIController* Registry() const { return _registry; }
    void SetRegistry(UIController* registry) { _registry = registry; }
    // The session the registry was wired with; null before.
    SessionController* Session() const;

protected:
    // Fades `group` out over the screens' fade time and deactivates this screen when the fade ends;
    // without a group the screen goes at once. Keep the handle so a Reset can cancel the fade.
    Engine::Tween FadeOutAndDeactivate(Engine::CanvasGroup* group);

private:
    UIController* _registry = nullptr;
};

} // namespace Plushko
