#pragma once
// The rating prompt: slides in over a dim layer; never offered again once rated or closed thrice.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Button;
class Image;
class RectTransform;
} // namespace Engine

namespace Plushko {

class RateMe : public Engine::Component {
public:
    static constexpr const char* WasRatedKey = "was_rated";
    static constexpr const char* RateLaterKey = "rate_later";
    static constexpr const char* StoreLinkPrefix = "market://details?id=";
    static constexpr int MaxDismissals = 3;

    // Set by the scene builder.
    float _showDelay = 1;
    Engine::GameObject* _blocker = nullptr;
    std::string _packageId;

    void ShowOffer(bool show);
    void RateGame(bool rate);
    std::string StoreLink() const { return StoreLinkPrefix + _packageId; }

    void Start() override;
    bool ReceivesUpdates() const override { return true; }

private:
    void FindParts();

    Engine::Image* _blockerImg = nullptr;
    Engine::RectTransform* _ratePanel = nullptr;
    float _startYpos = 0;
    bool _found = false;
    Engine::Tween _slide;
    Engine::Tween _dim;
};

// One star of the row: its button and the picture of the lit star.
struct ButtonClass {
    Engine::Button* starButton = nullptr;
    Engine::GameObject* activeStar = nullptr;
};

class RateMeStars : public Engine::Component {
public:
    // Set by the scene builder.
    std::vector<ButtonClass> stars;

    // Lights the stars up to and including `index`.
    void Light(int index);

    void Start() override;
    bool ReceivesUpdates() const override { return true; }
};

} // namespace Plushko
