#pragma once
// Decides whether there is a working connection by fetching a well-known page again and again, and
// publishes the answer as a flag and an event raised when it changes.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace VelvetineCore {

class InternetChecker : public Engine::Component {
public:
    // Used until the scene sets the address from its content.
    static constexpr const char* DefaultURL = "https://www.wikipedia.org/";
    static constexpr int CheckDelay = 4;      // seconds from the end of one probe to the next
    static constexpr int MaxResponseTime = 2; // seconds a probe may take
    // Real seconds a windowed probe's request may live: game time can stand still (an ad, the
    // tutorial) while the answer is on its way, and the checker only looks after 2 s of game time.
    static constexpr float WindowedRequestTimeout = 60;

    static bool InternetAvailable();
    // Raised with the new availability when it changes.
    static Engine::Event<bool>& InternetAvailabilityChanged();

    const std::string& URL() const { return _url; }
    void SetURL(std::string url) { _url = std::move(url); }
    bool IsRunning() const { return _isRunning; }

    void OnEnable() override;
    void Update() override;

private:
    Engine::Coroutine CheckConnection();
    void CheckExStatus();

    std::string _url = DefaultURL;
    bool _exInternetStatus = false;
    bool _isRunning = false;
};

} // namespace VelvetineCore
