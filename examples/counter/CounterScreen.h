#pragma once
// The counter's one screen: a count kept in storage, a button that adds one, a rewarded video that
// adds the remotely configured bonus, and sounds by name in the three groups.
#include <string>

#include "engine/core/Object.h"

namespace Engine {
class Button;
class Scene;
class Text;
class Transform;
} // namespace Engine

namespace PlushCounter {

class CounterScreen : public Engine::Component {
public:
    static constexpr const char* CounterKey = "counter";
    static constexpr const char* BonusKey = "counter_bonus"; // remote config, a whole number
    static constexpr int DefaultBonus = 5;
    static constexpr const char* Placement = "CounterBonus";

    // Builds the screen's widgets under the canvas and this component on the canvas.
    static CounterScreen* Build(Engine::Scene& scene, Engine::Transform* canvas);

    int Count() const { return _count; }
    int Bonus() const { return _bonus; }
    int VideosPaid() const { return _videosPaid; }
    Engine::Button* AddButton() const { return _add; }
    Engine::Button* VideoButton() const { return _video; }

    void Start() override;
    void Update() override;

private:
    void Add(int amount);
    void ReadBonus();
    void Refresh();

    Engine::Text* _countLabel = nullptr;
    Engine::Text* _statusLabel = nullptr;
    Engine::Text* _videoCaption = nullptr;
    Engine::Button* _add = nullptr;
    Engine::Button* _video = nullptr;
    int _count = 0;
    int _bonus = DefaultBonus;
    int _videosPaid = 0;
    std::string _status;
};

} // namespace PlushCounter
