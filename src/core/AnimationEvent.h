#pragma once
// Lets an animation call authored callbacks by number.
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace Plushko {

class AnimationEvent : public Engine::Component {
public:
    void SetEvents(std::vector<std::function<void()>> events) { _event = std::move(events); }
    // Clips only use indices that exist; any other is ignored.
    void CallEvent(int i);
    bool ReceivesUpdates() const override { return false; }

private:
    std::vector<std::function<void()>> _event;
};

} // namespace Plushko
