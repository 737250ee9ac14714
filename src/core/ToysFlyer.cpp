/*
 * Start looks up the toy's renderer and body once, so SetToy has to come before it. An endless
 * coroutine then changes the picture, applies a spin and a push, and sleeps 6 to 11 seconds before
 * the next toss.
 */
#include "core/ToysFlyer.h"

#include "core/CollectionExtension.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace Plushko {

void ToysFlyer::Start() {
    if (_toy) {
        _renderer = _toy->GetComponent<Engine::SpriteRenderer>();
        _rigidbody = _toy->GetComponent<Engine::Rigidbody2D>();
    }
    StartCoroutine(Toss());
}

Engine::Coroutine ToysFlyer::Toss() {
    while (true) {
        if (_renderer && !_sprites.empty())
            _renderer->SetSprite(CollectionExtension::RandomElement(_sprites));
        if (_rigidbody) {
            _rigidbody->AddTorque(2, Engine::ForceMode2D::Impulse);
            const float a = static_cast<float>(Engine::Random::Range(-2, 2));
            const float f = Engine::Random::Range(13.f, 18.f);
            // The factor f scales both axes, so y stays positive whatever a is: a = -1 and f = 15
            // give (-15, 15).
            _rigidbody->AddForce(Engine::Vector2{a, 1} * f, Engine::ForceMode2D::Impulse);
        }
        co_await Engine::WaitForSeconds(Engine::Random::Range(6.f, 11.f));
    }
}

} // namespace Plushko
