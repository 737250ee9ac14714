#pragma once
// The toy collection: a scrolling list of entries, and the second half of the collection tutorial.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "ui/UIGroup.h"

namespace Engine {
class Text;
class Button;
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
class RectTransform;
class ScrollRect;
} // namespace Engine

namespace Plushko {

class TrophyUI : public UIGroup {
public:
    Engine::Event<> TutorialCoinsCountChanged;

    // Set by the scene builder.
    Engine::CanvasGroup* _trophyUI = nullptr;
    Engine::Button* _backButton = nullptr;
    Engine::GameObject* _tutorialBackground = nullptr;
    std::vector<Engine::RectTransform*> _allElements;
    Engine::RectTransform* _tutorialArrow = nullptr;
    float _allElementsOffset = -50;
    Engine::ScrollRect* _scrollRect = nullptr;
    // Looks only: how many of the entries are found, as "4/12".
    Engine::Text* _foundCount = nullptr;
    Engine::RectTransform* _content = nullptr;

    int TutorialCoinsCount() const { return _tutorialCoinsCount; }
    void SetTutorialCoinsCount(int count) { _tutorialCoinsCount = count; }

    ShowGroupEvent& ShowGroup() override { return _showGroup; }
    void Show() override;
    void Hide() override;
    void Reset() override;
    void Initialize() override;

    // The back button: ends the tutorial, then the main screen.
    void Back();

private:
    void OnTutorialCoinsCountChanged();
    void LiftBackButton();
    void ShowFoundCount();

    Engine::Weak<Engine::Canvas> _backButtonCanvas;
    Engine::Weak<Engine::GraphicRaycaster> _backButtonRaycaster;
    int _tutorialCoinsCount = 0;
    Engine::EventToken _tutorialStep = 0;
    Engine::Tween _arrow;
    Engine::Tween _hide;
    ShowGroupEvent _showGroup;
};

} // namespace Plushko
