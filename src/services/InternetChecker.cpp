#include "services/InternetChecker.h"

#include "engine/core/Application.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebSystem.h"

namespace VelvetineCore {
namespace {
bool gInternetAvailable = false;
Engine::Event<bool> gAvailabilityChanged;
Engine::ProcessReset gReset([] {
    gInternetAvailable = false;
    gAvailabilityChanged.Clear();
});
} // namespace

bool InternetChecker::InternetAvailable() {
    return gInternetAvailable;
}
Engine::Event<bool>& InternetChecker::InternetAvailabilityChanged() {
    return gAvailabilityChanged;
}

void InternetChecker::OnEnable() {
    // A cycle cut short by deactivation never cleared the flag; start afresh.
    _isRunning = false;
}

void InternetChecker::Update() {
    if (!_isRunning) StartCoroutine(CheckConnection());
}

Engine::Coroutine InternetChecker::CheckConnection() {
    _isRunning = true;
    // The request is polled once, after the wait; one still running then is no answer and is left to
    // end. A headless run bounds it to the same 2 s, so a silent server never holds a frame longer.
    // Only the status tells whether the internet is there; the body is never read. Failing is the
    // answer, not news: the request logs nothing.
    const float timeout =
        Engine::Application::IsHeadless() ? static_cast<float>(MaxResponseTime) : WindowedRequestTimeout;
    // With the network off the request would fail at once: none is made, and the cycle allocates nothing.
    auto request = Engine::Network::Enabled()
                       ? Engine::WebRequest::Get(_url, timeout, Engine::WebRequest::StatusOnly, false)
                       : nullptr;
    co_await Engine::WaitForSeconds(MaxResponseTime);
    // A headless run reads the answer the server gave within the timeout, however fast the
    // simulation got here: the same run every time.
    Engine::WebSystem::SettleInHeadless(request);
    gInternetAvailable = request && request->IsDone() && request->Error().empty();
    CheckExStatus();
    co_await Engine::WaitForSeconds(CheckDelay);
    _isRunning = false;
}

void InternetChecker::CheckExStatus() {
    if (_exInternetStatus == gInternetAvailable) return;
    _exInternetStatus = gInternetAvailable;
    if (gAvailabilityChanged.HasSubscribers()) gAvailabilityChanged.Invoke(gInternetAvailable);
}

} // namespace VelvetineCore
