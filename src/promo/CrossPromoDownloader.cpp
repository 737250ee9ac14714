/*
 * Fetches a text holding a promotion pattern and a JSON list of apps, brings the stored records in
 * line with it, and downloads the videos that are new, raised in version or gone from disk. Init
 * starts the chain at once or when the remote configuration reports its fetch. One coroutine gets
 * the text, plain steps then work on it in place through _download and _pattern, and a second
 * coroutine gets the videos one after another. The order of the steps matters: the pattern is
 * taken out before the text is cut down to its JSON, and records are filtered before files are
 * touched.
 */
#include "promo/CrossPromoDownloader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "engine/net/UrlPolicy.h"
#include "engine/net/WebRequest.h"
#include "engine/save/SaveRecords.h"
#include "promo/JsonHelper.h"
#include "services/BaseRemoteConfigProvider.h"
#include "services/GlobalConstants.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"

namespace VelvetineCore {
namespace fs = std::filesystem;

namespace {

// The error_code overload does not throw, and a file that is not there is no error to it, so this
// can run before a download has ever left a partial file.
void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

} // namespace

std::string CrossPromoDownloader::VideoPath(const std::string& id) {
    // An unsafe Id gives an empty path. The callers in this class pass Ids that ReadCloudConfig or
    // ReadLocalConfig has already let through, so they do not test for it.
    if (!WebAppAdInfo::IsSafeId(id)) return {};
    return Engine::Application::PersistentDataPath() + "/" + id + VideoExtension;
}

void CrossPromoDownloader::Init() {
    BaseRemoteConfigProvider* remote = ServiceProvider::RemoteConfig();
    if (!remote) {
        Engine::Debug::LogError(std::string(LogPrefix) + "there is no remote configuration to wait for");
        return;
    }
    // A fetch that has already completed is not waited for, because its event may have passed
    // before anyone could subscribe.
    if (remote->FetchCompleted()) {
        Initialize();
        return;
    }
    // Set only on the path that subscribes, so OnDestroy can tell from it whether there is a
    // callback to remove. The callback captures this and must not outlive the object.
    _remoteConfig = remote;
    _fetchToken = remote->FetchComplete.Subscribe([this] { Initialize(); });
}

void CrossPromoDownloader::OnDestroy() {
    if (auto* remote = _remoteConfig.Get()) remote->FetchComplete.Unsubscribe(_fetchToken);
    _remoteConfig.Reset();
    MonoSingleton::OnDestroy();
}

void CrossPromoDownloader::Initialize() {
    // The fetch reports once per launch; a second report must not start a second download.
    if (_initialized) return;
    _initialized = true;
    if (BaseRemoteConfigProvider* remote = ServiceProvider::RemoteConfig())
        _pattern = remote->GetParameter(GlobalConstants::RemoteConfigPromoPattern);
    StartCoroutine(DownloadConfig());
}

Engine::Coroutine CrossPromoDownloader::DownloadConfig() {
    std::string url;
    if (BaseRemoteConfigProvider* remote = ServiceProvider::RemoteConfig())
        url = remote->GetParameter(GlobalConstants::RemoteConfigPromoURL).value_or("");
    // A missing provider, a missing parameter and an empty value all arrive here as "" and end the
    // run alike.
    if (url.empty()) {
        Engine::Debug::LogError(DownloadConfigError);
        co_return;
    }
    if (!Engine::Network::Enabled()) {
        // Known to fail, so not asked for: an offline run is not a failure of the server.
        Engine::Debug::Log(std::string(LogPrefix) +
                           "the network is off; no promotion is downloaded this run");
        co_return;
    }
    std::string refused;
    if (!Engine::UrlPolicy::IsAllowed(url, &refused)) {
        Engine::Debug::LogError(DownloadConfigError);
        Engine::Debug::Log(std::string(LogPrefix) + "the configuration address " + url +
                           " is refused: " + refused);
        co_return;
    }
    // MaxConfigBytes equals JsonHelper::MaxTextBytes, 1048576 bytes; raising only one of the two
    // would not let a longer list through.
    auto request = Engine::WebRequest::Get(url, ConfigTimeoutSeconds, MaxConfigBytes);
    co_await request->Wait();
    if (!request->Succeeded() || request->Body().empty()) {
        Engine::Debug::LogError(DownloadConfigError);
        if (!request->Error().empty())
            Engine::Debug::Log(std::string(LogPrefix) +
                               "the configuration did not arrive: " + request->Error());
        co_return;
    }
    _download = request->Body();
    PrepareFiles();
}

void CrossPromoDownloader::PrepareFiles() {
    // The value "default" means that the pattern travels in the download itself. This has to run
    // before FixJson, which cuts that part off: from "a;b@{...}" the pattern becomes "a;b" and
    // _download ends as "{...}".
    if (_pattern && *_pattern == DefaultPattern) GetPatternFromServer();
    ParsePromoPattern(_pattern);
    FixJson();
    SerializeAppsInfo();
}

void CrossPromoDownloader::GetPatternFromServer() {
    const size_t at = _download.find(PatternSeparator);
    if (at == std::string::npos) {
        Engine::Debug::LogError(GetPatternFromServerError);
        return;
    }
    _pattern = _download.substr(0, at);
}

// Appends the pieces to _promotedGames in order and keeps repeats, so "a;b;a" gives a, b, a.
// Because it appends, a second run would add to the first list; the guard in Initialize prevents
// that.
void CrossPromoDownloader::ParsePromoPattern(const std::optional<std::string>& pattern) {
    if (!pattern) {
        Engine::Debug::LogError(ParsePromoPatternError);
        return;
    }
    // Empty pieces count: a trailing ';' names an app "" that no record can match.
    size_t start = 0;
    while (true) {
        const size_t end = pattern->find(PatternListSeparator, start);
        _promotedGames.push_back(
            pattern->substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void CrossPromoDownloader::FixJson() {
    const size_t at = _download.find(PatternSeparator);
    // Without a separator the text is taken to be JSON alone and stays whole.
    if (at != std::string::npos) _download = _download.substr(at + 1);
    if (_download.empty()) Engine::Debug::LogError(FixJsonError);
}

void CrossPromoDownloader::SerializeAppsInfo() {
    std::string why;
    // Both reads come before RemoveObsoleteItems, so a list that does not parse leaves the stored
    // records and the videos on disk as they were.
    if (!ReadCloudConfig(why) || !ReadLocalConfig(why)) {
        Engine::Debug::LogError(SerializeAppsInfoError);
        Engine::Debug::Log(std::string(LogPrefix) + why);
        return;
    }
    RemoveObsoleteItems();
    if (!LocalConfigCorrection()) return;
    StartCoroutine(DownloadVideo());
    // Saves the corrected records without waiting for the videos; DownloadVideo saves again if it
    // has to put old records back.
    StoreLocalConfig();
}

bool CrossPromoDownloader::ReadCloudConfig(std::string& why) {
    std::optional<std::vector<WebAppAdInfo>> records = JsonHelper::FromJson<WebAppAdInfo>(_download, &why);
    if (!records) return false;
    for (WebAppAdInfo& record : *records) {
        if (!WebAppAdInfo::IsSafeId(record.Id)) {
            // The Id becomes a file name; refusing it keeps every write and delete inside the folder.
            Engine::Debug::LogError(std::string(LogPrefix) +
                                    "refused a record whose Id is not a plain file name");
            continue;
        }
        // The Id is copied first because the record, its Id included, is moved into the map by the
        // same call that needs the key.
        const std::string id = record.Id;
        // A repeated Id refuses the whole list, while an unsafe Id costs only its own record.
        if (!_cloudConfig.emplace(id, std::move(record)).second) {
            why = "the Id \"" + id + "\" appears twice";
            _cloudConfig.clear();
            return false;
        }
    }
    return true;
}

bool CrossPromoDownloader::ReadLocalConfig(std::string& why) {
    if (!StorageModule::IsInitialized()) {
        why = "local storage is not available";
        return false;
    }
    AppMap stored = StorageModule::GetValue<AppMap>(StorageKey, AppMap{});
    _localConfig.clear();
    for (auto& [id, record] : stored) {
        // A damaged or tampered file may hold other names; such records are dropped, their "files"
        // never touched.
        if (!WebAppAdInfo::IsSafeId(id) || record.Id != id) {
            Engine::Debug::LogError(std::string(LogPrefix) +
                                    "dropped a stored record whose Id is not a plain file name");
            continue;
        }
        _localConfig.emplace(id, std::move(record));
    }
    return true;
}

void CrossPromoDownloader::RemoveObsoleteItems() {
    for (auto it = _localConfig.begin(); it != _localConfig.end();) {
        if (std::find(_promotedGames.begin(), _promotedGames.end(), it->first) != _promotedGames.end()) {
            ++it;
            continue;
        }
        const std::string path = VideoPath(it->first);
        // A file that is already gone leaves ec clear. If the delete does fail, the record is
        // dropped all the same.
        std::error_code ec;
        fs::remove(path, ec);
        if (ec)
            Engine::Debug::LogError(std::string(LogPrefix) + "cannot delete " + path + ": " + ec.message());
        it = _localConfig.erase(it);
    }
}

// Merges the server's records into _localConfig and collects the videos to fetch. A local Version
// 2 against a server Version 3 is replaced and due; at equal versions the video is due only if its
// file is missing. The download list is set only when the server has a record for every promoted
// Id.
bool CrossPromoDownloader::LocalConfigCorrection() {
    std::vector<PromoVideo> due;
    for (const std::string& id : _promotedGames) {
        auto server = _cloudConfig.find(id);
        if (server == _cloudConfig.end()) {
            Engine::Debug::LogError(LocalConfigCorrectionError);
            return false;
        }
        const WebAppAdInfo& record = server->second;
        auto local = _localConfig.find(id);
        bool isDue = false;
        if (local == _localConfig.end()) {
            _localConfig.emplace(id, record);
            isDue = true;
        } else if (local->second.Version < record.Version) {
            _replacedRecords[id] = local->second;
            local->second = record;
            isDue = true;
        } else {
            std::error_code ec;
            isDue = !fs::exists(VideoPath(id), ec);
        }
        // A pattern naming an app twice fetches its video once.
        auto same = [&](const PromoVideo& v) { return v.Id == id; };
        // With "a;a" and a new app, the second pass finds equal versions but still no file, so it
        // is due again and is stopped here.
        if (isDue && std::none_of(due.begin(), due.end(), same)) due.push_back({record.Id, record.VideoURL});
    }
    _videoDownloadList = std::move(due);
    return true;
}

Engine::Coroutine CrossPromoDownloader::DownloadVideo() {
    bool restored = false;
    for (size_t i = 0; i < _videoDownloadList.size(); ++i) {
        // A copy, so that the Id and address stay valid in the coroutine across the wait.
        const PromoVideo video = _videoDownloadList[i];
        const std::string staging = VideoPath(video.Id) + DownloadSuffix;
        RemoveQuietly(staging);
        std::string refused;
        if (Engine::UrlPolicy::IsAllowed(video.VideoURL, &refused)) {
            // Received beside the cached file, so an empty answer cannot replace a good video either.
            auto request =
                Engine::WebRequest::Download(video.VideoURL, staging, VideoTimeoutSeconds, MaxVideoBytes);
            co_await request->Wait();
            if (ReceiveVideo(video, *request)) continue;
        } else {
            Engine::Debug::LogError(std::string(LogPrefix) + "the video of \"" + video.Id +
                                    "\" was not downloaded (refused address: " + refused + ")");
        }
        RemoveQuietly(staging);
        // Putting Version 2 back where the server has 3 makes the video due again next run. A new
        // app has nothing to put back; its missing file makes it due instead.
        if (auto replaced = _replacedRecords.find(video.Id); replaced != _replacedRecords.end()) {
            _localConfig[video.Id] = replaced->second;
            restored = true;
        }
    }
    if (restored) StoreLocalConfig();
    _downloadCompleted = true;
}

bool CrossPromoDownloader::ReceiveVideo(const PromoVideo& video, Engine::WebRequest& request) {
    std::string why;
    if (!request.Succeeded())
        why = request.Error();
    else if (request.ReceivedBytes() == 0)
        why = "the answer was empty";
    if (why.empty()) {
        std::error_code ec;
        // The staging file lies in the same folder, so this is a plain rename, and it replaces an
        // older video of that name.
        fs::rename(request.FilePath(), VideoPath(video.Id), ec);
        if (!ec) return true;
        why = "cannot write " + VideoPath(video.Id) + ": " + ec.message();
    }
    Engine::Debug::LogError(std::string(LogPrefix) + "the video of \"" + video.Id +
                            "\" was not downloaded (" + why + "); it is fetched again on the next run");
    return false;
}

void CrossPromoDownloader::StoreLocalConfig() {
    StorageModule::SetValue<AppMap>(StorageKey, _localConfig);
}

} // namespace VelvetineCore
