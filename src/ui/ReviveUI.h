/*
 * Declares the revive offer, which tracks whether the session could be continued when the offer
 * was tried and how far a requested video has got. The reward callback sets a flag that a
 * coroutine reads shortly after the video closes. Running tweens are kept as members so that a
 * reset or a new step can stop them.
 */
#pragma once
// The offer after a bad toy: continue the dive for a rewarded video before the ring runs out.
#include <string>

#include "economy/GameServices.h"
#include "engine/tween/Tween.h"
#include "ui/UIGroup.h"

namespace Engine {
class Button;
class CanvasGroup;
class Image;
class Text;
class Transform;
} // namespace Engine

namespace Plushko {

class ReviveUI : public UIGroup {
public:
    static constexpr float NoThanksDelay = 2;
    // Seconds between the close of the video and the check for its reward.
    static constexpr float RewardSettleDelay = 0.2f;

    // Set by the scene builder.
    float _timerDuration = 5;
    Engine::Text* _noThanks = nullptr;
    Engine::Transform* _adIcon = nullptr;
    Engine::CanvasGroup* _reviveGroup = nullptr;
    Engine::Image* _circleProgress = nullptr;
    Engine::Button* _reviveButton = nullptr;
    Engine::Button* _background = nullptr;

    ShowGroupEvent& ShowGroup() override { return _showGroup; }
    // The offer opens only through TryShow.
    void Show() override {}
    void Hide() override;
    void Reset() override;
    void Initialize() override;

    void TryShow();
    void SetProgress(float value);
    void ShowNoThanks();
    void HideReviveUI();
    void HideFail();
    void ShowRV();
    void OnRVRewardReceived(const std::string& placement);
    void GetReward();

    bool CanContinue() const { return _canContinue; }
    bool ReviveRequested() const { return _reviveRV; }

    void Start() override;
    void OnDestroy() override;
    bool ReceivesUpdates() const override { return true; }

private:
    Engine::Coroutine GetRewardCr();

    // Cleared by Reset and worked out anew by each TryShow.
    bool _canContinue = false;
    Engine::Tween _reviveProgress;
    Engine::Tween _hide;
    Engine::Tween _noThanksDelay;
    Engine::Tween _closing;
    bool _successfulRV = false;
    // Set when the video is requested and cleared once GetRewardCr has settled the outcome.
    bool _reviveRV = false;
    ShowGroupEvent _showGroup;
    GameServices::Subscription _reward;
    GameServices::Subscription _closed;
};

} // namespace Plushko
