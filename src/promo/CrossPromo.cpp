/*
 * Chooses which promoted app the panel shows, plays its cached video and handles the tap. Show
 * goes on only when the downloader has finished; InitCrossPromo then collects the apps with a
 * video on disk, moves the shared index if enough time has passed, and SetCurrentApp hands the
 * chosen app to the video player. The index is a position in a list rebuilt at each showing, so it
 * is checked against the list's size before use. A tap works on the copied app record and checks
 * both of its addresses first.
 */
#include "promo/CrossPromo.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/UrlPolicy.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "promo/CrossPromoDownloader.h"
#include "services/BaseRemoteConfigProvider.h"
#include "services/GlobalConstants.h"
#include "services/ServiceProvider.h"

namespace VelvetineCore {

// Starts one before the first position, so the first ChangeAppIndex lands on 0.
int CrossPromo::_promotedAppIndex = -1;

namespace {
Engine::ProcessReset gResetIndex([] { CrossPromo::ResetPromotedAppIndex(); });

// The scheme (lower case) and the authority of an absolute address; false for anything with
// whitespace, control characters or user information, which a plain link never needs.
bool SplitAddress(const std::string& url, std::string& scheme, std::string& authority) {
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; }))
        return false;
    // A separator at position 0 would mean an empty scheme, which is refused like a missing
    // separator.
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return false;
    scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The authority runs up to the first '/', '?' or '#', or to the end of the address, and
    // includes a port if there is one.
    const size_t start = colon + 3;
    const size_t end = url.find_first_of("/?#", start);
    authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Only the authority is searched for '@'; one later in the path or query is accepted.
    return !authority.empty() && authority.find('@') == std::string::npos;
}

} // namespace

void CrossPromo::ResetPromotedAppIndex() {
    _promotedAppIndex = -1;
}

bool CrossPromo::IsTrackingLinkAllowed(const std::string& url) {
    std::string scheme, authority;
    // The one address rule of every request (redirects are held to it by the web system).
    return SplitAddress(url, scheme, authority) && Engine::UrlPolicy::IsAllowed(url);
}

bool CrossPromo::IsStorePageAllowed(const std::string& url) {
    std::string scheme, authority;
    if (!SplitAddress(url, scheme, authority)) return false;
    // Plain comparison is enough because SplitAddress has lower-cased the scheme: "HTTPS" passes,
    // "http" does not.
    return scheme == "https" || scheme == "market";
}

void CrossPromo::Awake() {
    BaseRemoteConfigProvider* remote = ServiceProvider::RemoteConfig();
    std::optional<std::string> value =
        remote ? remote->GetParameter(GlobalConstants::RemotePromoChangeTimer) : std::nullopt;
    // Without a remote value the panel keeps its initial 30 seconds.
    if (!value) return;
    int seconds = 0;
    auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), seconds);
    // from_chars stops at the first character that does not fit, so "45s" yields 45 without an
    // error; comparing `end` with the end of the text rejects it. Empty and overflowing values
    // come back as errors.
    if (error != std::errc() || end != value->data() + value->size()) {
        Engine::Debug::LogWarning(std::string(LogPrefix) +
                                  "\"PromoChangeTimer\" is not a whole number; keeping " +
                                  std::to_string(_promoChangeTimer) + " s");
        return;
    }
    _promoChangeTimer = seconds;
}

void CrossPromo::Show() {
    CrossPromoDownloader* downloader =
        CrossPromoDownloader::HasInstance() ? CrossPromoDownloader::Instance() : nullptr;
    if (downloader && downloader->DownloadCompleted())
        InitCrossPromo();
    else
        GetGameObject()->SetActive(false);
}

void CrossPromo::Hide() {
    GetGameObject()->SetActive(false);
}

std::map<std::string, WebAppAdInfo> CrossPromo::PlayableApps() const {
    std::map<std::string, WebAppAdInfo> apps;
    if (!CrossPromoDownloader::HasInstance()) return apps;
    for (const auto& [id, app] : CrossPromoDownloader::Instance()->LocalConfig()) {
        // With an error code a file system failure counts as "no video" and does not throw.
        std::error_code ec;
        const std::string path = CrossPromoDownloader::VideoPath(id);
        if (!path.empty() && std::filesystem::is_regular_file(path, ec)) apps.emplace(id, app);
    }
    return apps;
}

void CrossPromo::InitCrossPromo() {
    _allPromoApps = PlayableApps();
    // A panel with no video to play would be an empty frame on the main screen.
    if (_allPromoApps.empty()) {
        GetGameObject()->SetActive(false);
        return;
    }
    // Must come before SetCurrentApp, which can end in hiding the panel when playback fails;
    // activating afterwards would undo that.
    GetGameObject()->SetActive(true);
    _currentTime = Engine::Clock::UtcNow();
    // The first showing of a panel is due at once. With a timer of 30, a showing 20 s after the
    // last change repeats the same app and one after 31 s moves on. _previousTime is written only
    // on a change, so frequent showings do not put the next change off.
    const bool due = !_previousTime ||
                     std::chrono::duration<double>(_currentTime - *_previousTime).count() > _promoChangeTimer;
    if (due) {
        ChangeAppIndex();
        SetCurrentApp();
        _previousTime = Engine::Clock::UtcNow();
    } else {
        SetCurrentApp();
    }
}

void CrossPromo::ChangeAppIndex() {
    // With three apps the positions run 0, 1, 2, 0. The same test brings the index back to 0 when
    // the list has become shorter since the last showing.
    ++_promotedAppIndex;
    if (_promotedAppIndex >= static_cast<int>(_allPromoApps.size())) _promotedAppIndex = 0;
}

void CrossPromo::SetCurrentApp() {
    if (_promotedAppIndex < 0 || _promotedAppIndex >= static_cast<int>(_allPromoApps.size()) ||
        !_videoPlayer) {
        Engine::Debug::LogError(SetCurrentAppError, GetGameObject());
        return;
    }
    // Map order is by id, so a position names the same app as long as the set of playable apps is
    // unchanged. The record is copied, so a tap does not depend on the map, which the next showing
    // replaces.
    _promotedApp = std::next(_allPromoApps.begin(), _promotedAppIndex)->second;
    // SetUrl ignores an unchanged path, so showing the same app again resumes its video where it
    // stood.
    _videoPlayer->SetUrl(CrossPromoDownloader::VideoPath(_promotedApp.Id));
    if (_gameName) _gameName->SetText(_promotedApp.Name);
    PlayVideo();
}

void CrossPromo::PlayVideo() {
    if (!StartCoroutine(PlayVideoCr())) {
        Engine::Debug::LogError(PlayVideoError, GetGameObject());
        GetGameObject()->SetActive(false);
    }
}

Engine::Coroutine CrossPromo::PlayVideoCr() {
    // The wait happens only after a failed Prepare; the state is then read afresh below, not taken
    // from the earlier result.
    if (!_videoPlayer->Prepare()) co_await Engine::WaitForSeconds(PrepareWaitSeconds);
    // Preparation is synchronous here, so still unprepared means the file is no video: show nothing.
    if (!_videoPlayer->IsPrepared()) {
        Engine::Debug::LogError(PlayVideoError, GetGameObject());
        GetGameObject()->SetActive(false);
        co_return;
    }
    if (_rawImage) _rawImage->SetTexture(_videoPlayer->GetTexture());
    _videoPlayer->Play();
}

void CrossPromo::OnPointerClick(const Engine::PointerEventData& /*eventData*/) {
    OnImageClick();
}

void CrossPromo::OnImageClick() {
    // An empty id means no app has been chosen yet, so there is nothing to open.
    if (_promotedApp.Id.empty()) return;
    // The two addresses are judged separately: a refused tracking link does not keep the store
    // page from opening.
    if (IsTrackingLinkAllowed(_promotedApp.AndroidTenjinURL))
        StartCoroutine(LoadTrackUrl(_promotedApp.AndroidTenjinURL + TrackingSuffix));
    else
        Engine::Debug::LogWarning(std::string(LogPrefix) + "the tracking link of \"" + _promotedApp.Id +
                                  "\" is not an https address; not pinged");
    if (IsStorePageAllowed(_promotedApp.AndroidURL))
        Engine::Application::OpenURL(_promotedApp.AndroidURL);
    else
        Engine::Debug::LogWarning(std::string(LogPrefix) + "the store page of \"" + _promotedApp.Id +
                                  "\" is not an https or market address; not opened");
}

// The url is taken by value because the caller passes a temporary; the coroutine needs its own
// copy for as long as it runs.
Engine::Coroutine CrossPromo::LoadTrackUrl(std::string url) {
    // A click ping: only the status is read, and even that does not matter.
    auto request = Engine::WebRequest::Get(url, Engine::WebRequest::DefaultTimeoutSeconds,
                                           Engine::WebRequest::StatusOnly);
    // Waiting keeps `request` alive in the coroutine until the ping is over.
    co_await request->Wait();
}

} // namespace VelvetineCore
