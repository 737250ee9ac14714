#pragma once
// Removes its own object a set time after its first frame.
#include "engine/core/Object.h"

namespace Plushko {

class DestroyGameobject : public Engine::Component {
public:
    explicit DestroyGameobject(float destroyTime = 1) : _destroyTime(destroyTime) {}
    float DestroyTime() const { return _destroyTime; }
    void SetDestroyTime(float seconds) { _destroyTime = seconds; }
    void Start() override;

private:
    Engine::Coroutine DestroyLater();
    float _destroyTime;
};

} // namespace Plushko
