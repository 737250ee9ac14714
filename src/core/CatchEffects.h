#pragma once
// What a catch looks like beyond the label: a burst of stars and hearts where the toy was, a small
// squash of the claw; a bad toy shakes the machine and flashes its edge red. It only watches the toys'
// status changes and moves pictures; it draws from no random source of the game, so a run plays and
// reports the same with it or without it.
#include <array>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class ParticleSystem;
class SpriteRenderer;
class Transform;
} // namespace Engine

namespace Plushko {

class Toy;
class ToyController;
enum class ToyStatus;

class CatchEffects : public Engine::Component {
public:
    // The claw's pictures (not its collider's object: the squash must not change what it catches).
    void SetClawBody(Engine::Transform* body) { _clawBody = body; }
    // World-space bursts, moved to the toy and fired once per catch.
    void SetBursts(Engine::ParticleSystem* stars, Engine::ParticleSystem* hearts) {
        _stars = stars;
        _hearts = hearts;
    }
    // The machine's frame, shaken by a bad toy.
    void SetFrame(Engine::Transform* frame) { _frame = frame; }
    // Four bands along the view's edges (top, bottom, left, right), flashed red by a bad toy; they are
    // fitted to the view when they flash.
    void SetEdgeBands(std::array<Engine::SpriteRenderer*, 4> bands) { _bands = bands; }
    void Watch(ToyController* toys);

    static constexpr int StarsPerCatch = 9;
    static constexpr int HeartsPerCatch = 4;
    static constexpr float FlashSeconds = 0.2f;

    void OnCatch(const Toy& toy);
    void OnBadToy();
    bool ReceivesUpdates() const override { return false; }

private:
    void OnStatusChanged(Toy* toy, ToyStatus before);
    void FitBands();
    void ShowBands(bool show);
    // The bursts rest inactive between catches; this puts each to rest once its last particle is gone.
    void RestWhenDone(Engine::ParticleSystem* burst);

    Engine::Transform* _clawBody = nullptr;
    Engine::ParticleSystem* _stars = nullptr;
    Engine::ParticleSystem* _hearts = nullptr;
    Engine::Transform* _frame = nullptr;
    std::array<Engine::SpriteRenderer*, 4> _bands{};
    Engine::Tween _squash;
    Engine::Tween _shake;
    Engine::Tween _flash;
};

} // namespace Plushko
