#pragma once
// The money label that pops up where money is won or lost, grows, shrinks and is gone.
#include <string>

#include "engine/core/Object.h"

namespace Engine {
class Scene;
class WorldText;
class Text;
} // namespace Engine

namespace Plushko {

class FloatingMoney : public Engine::Component {
public:
    void SetMoney(Engine::WorldText* label) { _money = label; }
    // A dark copy under the world label (a child of it), so the amount reads on any background.
    void SetMoneyShadow(Engine::WorldText* shadow) { _moneyShadow = shadow; }
    // How far a world label drifts up over its life (its label's local height).
    static constexpr float Drift = 0.8f;
    void SetMoneyUI(Engine::Text* label) { _moneyUI = label; }
    void SetIsUI(bool isUI) { _isUI = isUI; }
    bool IsUI() const { return _isUI; }

    // Lives exactly aliveTime seconds: half growing, half shrinking. A world label that would cover
    // one still showing moves up above it, so two amounts never read as one.
    void Init(std::string money, float aliveTime, Engine::Color textColor);

    // A reusable label hides when its time is over and waits for TakeReusable instead of being
    // destroyed, so a catch makes no object once a few labels exist.
    void SetReusable(bool reusable) { _reusable = reusable; }
    // A hidden reusable label of that scene, shown again; null when there is none.
    static FloatingMoney* TakeReusable(Engine::Scene& scene);

private:
    Engine::Vector3 LabelPosition() const;
    void KeepClearOfOthers(const std::string& money);
    Engine::Coroutine LabelRoutine(std::string money, float aliveTime, Engine::Color textColor);

    Engine::WorldText* _money = nullptr;
    Engine::WorldText* _moneyShadow = nullptr;
    Engine::Text* _moneyUI = nullptr;
    bool _isUI = false;
    bool _reusable = false;
    Engine::Vector2 _halfSize; // of the world label at full size, once placed
};

} // namespace Plushko
