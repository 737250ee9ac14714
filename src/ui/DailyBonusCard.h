#pragma once
// The daily bonus screen's card of one day: its plate, reward icon and text; the selected day grows
// and lights up.
#include <memory>

#include "economy/DailyBonusButton.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Image;
class Sprite;
class Text;
} // namespace Engine

namespace Plushko {

class DailyBonusCard : public Engine::Component, public DailyBonusButtonView {
public:
    // The selected day grows a little and lights up, staying within its row.
    static constexpr float SelectedScale = 0.5f;
    static constexpr float RestingScale = 0.48f;
    static constexpr float SelectTime = 0.35f;

    // Set by the scene builder.
    Engine::Image* _imageIcon = nullptr;
    Engine::Text* _text = nullptr;
    Engine::Image* _image = nullptr;
    std::shared_ptr<Engine::Sprite> _commonSprite;
    std::shared_ptr<Engine::Sprite> _selectedSprite;

    Engine::Image* ImageIcon() const { return _imageIcon; }
    Engine::Text* TextValue() const { return _text; }

    void ShowSelected() override;

    void OnDisable() override;
    bool ReceivesUpdates() const override { return false; }

private:
    Engine::Tween _scale;
};

} // namespace Plushko
