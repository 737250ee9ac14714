#pragma once
// The ceremony of a paid reward: coins leave the reward in a spray, fly on curved paths into a
// balance label, and each arrival ticks the label up and punches it. Only looks: the money was paid
// before the first coin leaves, and the label ends on the balance as its owner wrote it. The spray
// draws from a generator of its own, never from the game's seeded random source.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Image;
class RectTransform;
class Text;
} // namespace Engine

namespace Plushko {

class RewardFlight : public Engine::Component {
public:
    static constexpr int MinCoins = 6;
    static constexpr int MaxCoins = 12;
    static constexpr float Stagger = 0.04f;
    static constexpr float FlightTime = 0.6f;

    // Set by the scene builder: the coins, inactive, on a layer that fills the canvas above the
    // screens (so a dialog that fades out does not take its coins with it).
    std::vector<Engine::Image*> _coins;

    // Coins fly from the canvas point `from` into `target`, which counts from `before` up to `after`,
    // the first leaving after `hold` seconds (a big reward is shown a moment first). A flight still
    // under way ends at once (its label shows its end) before a new one starts.
    void Fly(Engine::Vector2 from, Engine::Text* target, int64_t before, int64_t after, float hold = 0);
    bool Flying() const { return _inFlight > 0; }
    // How many coins a reward of `amount` sends: more for bigger rewards, within 6 to 12.
    static int CoinsFor(int64_t amount);
    // The centre of a rect in canvas units (the coins' layer space).
    static Engine::Vector2 CanvasCentre(const Engine::RectTransform* rect);

    void OnDisable() override;
    // A flight whose balance is no longer shown (another screen came) lands at once.
    void Update() override;

private:
    void Arrive();
    void Finish();
    void Tick(int64_t shown);

    Engine::Weak<Engine::Text> _target;
    int64_t _before = 0, _after = 0;
    int _count = 0, _arrived = 0, _inFlight = 0;
    std::vector<Engine::Tween> _tweens;
    Engine::Tween _punch;
    std::minstd_rand _spray{20270103u};
};

// Turns its object slowly about the axis facing the viewer while it is shown (rays behind a big
// reward); stopped while hidden, so a screen nobody sees costs nothing.
class Spinner : public Engine::Component {
public:
    float _degreesPerSecond = 20;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Tween _spin;
};

// A twinkle: grows and fades in and out slowly while shown, after its own delay.
class Twinkle : public Engine::Component {
public:
    float _delay = 0;
    float _period = 1.2f;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Tween _scale;
};

} // namespace Plushko
