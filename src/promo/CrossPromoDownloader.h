#pragma once
// Once per run, after the remote configuration has been fetched: downloads the promotion file, keeps
// exactly the promoted apps' records ("cross_promo_config") and videos in the data folder, and
// reports when this run's videos are in place.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "promo/PromoVideo.h"
#include "promo/WebAppAdInfo.h"
#include "services/MonoSingleton.h"

namespace Engine {
class WebRequest;
} // namespace Engine

namespace VelvetineCore {

class BaseRemoteConfigProvider;

class CrossPromoDownloader : public MonoSingleton<CrossPromoDownloader> {
public:
    using AppMap = std::map<std::string, WebAppAdInfo>;

    static constexpr const char* TypeName = "VelvetineCore::CrossPromoDownloader";
    static constexpr const char* PatternSeparator = "@";
    static constexpr char PatternListSeparator = ';';
    static constexpr const char* DefaultPattern = "default";
    static constexpr const char* StorageKey = "cross_promo_config";
    static constexpr const char* VideoExtension = ".mp4";
    // Where a video is received before it replaces the cached one.
    static constexpr const char* DownloadSuffix = ".download";
    static constexpr uint64_t MaxConfigBytes = 1u << 20;
    static constexpr uint64_t MaxVideoBytes = 64ull << 20;
    static constexpr float ConfigTimeoutSeconds = 30;
    static constexpr float VideoTimeoutSeconds = 120;

    static constexpr const char* DownloadConfigError =
        "CrossPromoDownloader->DownloadConfig: www is null or empty";
    static constexpr const char* GetPatternFromServerError = "GetPatternFromServer Error";
    static constexpr const char* ParsePromoPatternError = "ParseInterPattern Error";
    static constexpr const char* FixJsonError = "FixJson Error";
    static constexpr const char* SerializeAppsInfoError = "SerializeAppsInfo Error";
    static constexpr const char* LocalConfigCorrectionError = "LocalConfigCorrection Error";
    static constexpr const char* LogPrefix = "CrossPromoDownloader: ";

    // The records of the promoted apps, persisted; the promo view cycles through them.
    const AppMap& LocalConfig() const { return _localConfig; }
    void SetLocalConfig(AppMap config) { _localConfig = std::move(config); }
    // Every video of this run has been fetched (or given up on); false until then.
    bool DownloadCompleted() const { return _downloadCompleted; }
    void SetDownloadCompleted(bool completed) { _downloadCompleted = completed; }

    // What the report shows: the Ids to promote, in pattern order.
    const std::vector<std::string>& PromotedGames() const { return _promotedGames; }
    // The cached video of `id` in the data folder; empty for an Id that is not a safe file name.
    static std::string VideoPath(const std::string& id);

    bool ReceivesUpdates() const override { return false; }

protected:
    // Replaces the base's step: starts now when the fetch has completed, else on its completion.
    void Init() override;
    void OnDestroy() override;

private:
    void Initialize();
    Engine::Coroutine DownloadConfig();
    void PrepareFiles();
    void GetPatternFromServer();
    void ParsePromoPattern(const std::optional<std::string>& pattern);
    void FixJson();
    void SerializeAppsInfo();
    bool ReadCloudConfig(std::string& why);
    bool ReadLocalConfig(std::string& why);
    void RemoveObsoleteItems();
    bool LocalConfigCorrection();
    Engine::Coroutine DownloadVideo();
    bool ReceiveVideo(const PromoVideo& video, Engine::WebRequest& request);
    void StoreLocalConfig();

    AppMap _cloudConfig;
    std::vector<std::string> _promotedGames;
    std::vector<PromoVideo> _videoDownloadList;
    std::optional<std::string> _pattern;
    std::string _download;
    AppMap _localConfig;
    // The records a version rise replaced, put back when the new video does not arrive, so the
    // record keeps matching the file on disk and the video stays due.
    AppMap _replacedRecords;
    bool _downloadCompleted = false;
    bool _initialized = false;

    Engine::Weak<BaseRemoteConfigProvider> _remoteConfig;
    Engine::EventToken _fetchToken = 0;
};

} // namespace VelvetineCore
