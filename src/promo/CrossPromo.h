#pragma once
// The promo panel of the main screen: plays the cached video of one promoted app with its name,
// moves to the next app when a showing comes long enough after the last change, and on a tap pings
// the app's tracking link and opens its store page. Hidden until this run's videos are in place.
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "promo/WebAppAdInfo.h"

namespace Engine {
class RawImage;
class Text;
class VideoPlayer;
} // namespace Engine

namespace VelvetineCore {

class CrossPromo : public Engine::Component, public Engine::PointerHandler {
public:
    static constexpr const char* SetCurrentAppError = "Error at SetCurrentApp";
    static constexpr const char* PlayVideoError = "PlayVideo error";
    static constexpr const char* TrackingSuffix = "?redirect=false";
    static constexpr const char* LogPrefix = "CrossPromo: ";
    static constexpr int InitialPromoChangeTimer = 30;
    static constexpr double PrepareWaitSeconds = 1;

    // Set by the scene builder.
    Engine::RawImage* _rawImage = nullptr;
    Engine::VideoPlayer* _videoPlayer = nullptr;
    Engine::Text* _gameName = nullptr;

    void Show();
    void Hide();

    bool WantsPress() const override { return true; }
    void OnPointerClick(const Engine::PointerEventData& eventData) override;
    void OnImageClick();

    void InitCrossPromo();
    void ChangeAppIndex();
    void SetCurrentApp();
    void PlayVideo();

    // Position of the app on display among the promoted apps; shared by every panel, -1 at start.
    static int PromotedAppIndex() { return _promotedAppIndex; }
    static void ResetPromotedAppIndex();
    const WebAppAdInfo& PromotedApp() const { return _promotedApp; }
    int PromoChangeTimer() const { return _promoChangeTimer; }

    // A tracking link is pinged only over https (plain http only to this machine, for local servers);
    // a store page opens only as https or market. Anything else could reach what a tap must not.
    static bool IsTrackingLinkAllowed(const std::string& url);
    static bool IsStorePageAllowed(const std::string& url);

    void Awake() override;
    bool ReceivesUpdates() const override { return false; }

private:
    Engine::Coroutine PlayVideoCr();
    Engine::Coroutine LoadTrackUrl(std::string url);
    // The promoted apps whose video is on disk, in the records' order.
    std::map<std::string, WebAppAdInfo> PlayableApps() const;

    std::map<std::string, WebAppAdInfo> _allPromoApps;
    WebAppAdInfo _promotedApp;
    int _promoChangeTimer = InitialPromoChangeTimer;
    Engine::Clock::TimePoint _currentTime{};
    std::optional<Engine::Clock::TimePoint> _previousTime;

    static int _promotedAppIndex;
};

} // namespace VelvetineCore
