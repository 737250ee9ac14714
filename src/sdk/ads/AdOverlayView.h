#pragma once
// What the ad network draws: a full-screen card for an interstitial or a rewarded video (an invented
// app, a countdown, a progress bar and a close button once the ad may be closed) and the banner
// strip at the bottom. It sits on a canvas of its own above every screen of the game and takes all
// pointer hits while an ad is open.
#include <string>

#include "engine/core/Object.h"

namespace Engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
} // namespace Engine

namespace Sdk {

class AdNetwork;
enum class AdFormat;

class AdOverlayView : public Engine::Component {
public:
    static constexpr const char* SortingLayer = "Ads";

    // An invented app an ad may promote.
    struct Creative {
        const char* name;
        const char* tagline;
        unsigned color; // 0xRRGGBB
        const char* glyph;
    };
    static const Creative& CreativeAt(int index);

    // Builds the view under the network's object, hidden.
    static AdOverlayView* Build(AdNetwork& network);

    void ShowAd(AdFormat format, int creative);
    void UpdateAd(double secondsLeft, bool canClose);
    void HideAd();
    Engine::Button* CloseButton() const { return _close; }

    void ShowBanner(int creative);
    void HideBanner();
    bool BannerShowing() const;

    bool ReceivesUpdates() const override { return false; }

private:
    void BuildAd(Engine::Transform* canvas);
    void BuildBanner(Engine::Transform* canvas);
    void Paint(const Creative& creative, Engine::Image* icon, Engine::Text* glyph, Engine::Text* title,
               Engine::Text* tagline);

    Engine::Weak<AdNetwork> _network;
    bool _rewarded = false;
    double _adLength = 0;

    Engine::GameObject* _ad = nullptr;
    Engine::Text* _kind = nullptr;
    Engine::Text* _countdown = nullptr;
    Engine::Image* _progress = nullptr;
    Engine::Image* _icon = nullptr;
    Engine::Text* _glyph = nullptr;
    Engine::Text* _title = nullptr;
    Engine::Text* _tagline = nullptr;
    Engine::Button* _close = nullptr;
    int _shownSeconds = -1;

    Engine::GameObject* _banner = nullptr;
    Engine::Image* _bannerIcon = nullptr;
    Engine::Text* _bannerGlyph = nullptr;
    Engine::Text* _bannerTitle = nullptr;
    Engine::Text* _bannerTagline = nullptr;
};

} // namespace Sdk
