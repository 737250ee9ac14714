#pragma once
// Keeps tossing a decorative toy about with random pictures, spins and pushes.
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {
class Sprite;
class SpriteRenderer;
class Rigidbody2D;
} // namespace Engine

namespace Plushko {

class ToysFlyer : public Engine::Component {
public:
    void SetToy(Engine::GameObject* toy) { _toy = toy; }
    void SetSprites(std::vector<std::shared_ptr<Engine::Sprite>> sprites) { _sprites = std::move(sprites); }
    void Start() override;

private:
    Engine::Coroutine Toss();

    Engine::GameObject* _toy = nullptr;
    std::vector<std::shared_ptr<Engine::Sprite>> _sprites;
    Engine::SpriteRenderer* _renderer = nullptr;
    Engine::Rigidbody2D* _rigidbody = nullptr;
};

} // namespace Plushko
