/*
 * Fetches a set of named strings and brings it into force in two steps: Finish stores the document
 * as fetched, and ActivateFetched makes it the active set and writes it to disk, where the next
 * run's constructor picks it up. Lookups see only activated values and defaults, so a fetch alone
 * changes no answer. `_running` admits one fetch at a time, `_mutex` guards the values and status
 * shared with the worker, and `_cancel` tells a fetch to give up when the service is destroyed.
 * Without threads the same steps run from a request callback.
 */
#include "sdk/remoteconfig/RemoteConfigService.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/net/HttpFetch.h"
#include "engine/net/Network.h"
#include "engine/net/UrlPolicy.h"
#include "engine/net/WebRequest.h"
#include "engine/save/JsonReader.h"

namespace Sdk {
namespace {
using Json = nlohmann::json;

// The one accepted shape: an object whose values are all strings.
bool ReadValues(const Json& doc, std::map<std::string, std::string>& values, std::string& why) {
    // Fills `values` as it goes, so after a false answer it may hold the keys read before the bad
    // one; callers must discard it.
    if (!doc.is_object()) {
        why = std::string("not a JSON object but ") + doc.type_name();
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            why = "the value of \"" + key + "\" is " + value.type_name() + ", not a string";
            return false;
        }
        values[key] = value.get<std::string>();
    }
    return true;
}
} // namespace

RemoteConfigService::RemoteConfigService(std::string address, double timeoutSeconds)
    : _address(std::move(address)), _timeoutSeconds(timeoutSeconds) {
    LoadActivated();
}

RemoteConfigService::~RemoteConfigService() {
    // Set before the join so that the download can stop early and the worker skips a continuation
    // it has not begun. The join is required: the worker uses this object, and destroying a
    // joinable std::thread ends the program.
    _cancel = true;
    if (_worker.joinable()) _worker.join();
    // The callback of a main-thread request captures `this`, so the request is aborted before the
    // members go.
    if (_request) _request->Abort();
}

std::string RemoteConfigService::FilePath() {
    return (std::filesystem::path(Engine::Application::PersistentDataPath()) / FileName).string();
}

void RemoteConfigService::SetDefaults(const std::vector<std::pair<std::string, std::string>>& defaults) {
    std::lock_guard lock(_mutex);
    _defaults = defaults;
}

bool RemoteConfigService::FetchAsync(std::chrono::seconds cacheExpiration,
                                     std::function<void()> continuation) {
    // Test and set in one step, so two simultaneous callers cannot both start a fetch. It also
    // refuses a call from a continuation on the worker, which would otherwise join its own thread
    // below.
    if (_running.exchange(true)) return false;
    // A worker that has finished stays joinable until joined, and assigning a new thread over a
    // joinable one ends the program.
    if (_worker.joinable()) _worker.join();
    {
        std::lock_guard lock(_mutex);
        _info.Status = LastFetchStatus::Pending;
        _info.FailureReason = FetchFailureReason::Unknown;
        _info.FailureDetail.clear();
    }
    const bool networkOn = Engine::Network::Enabled();
    std::optional<std::chrono::system_clock::time_point> lastSuccess;
    {
        std::lock_guard lock(_mutex);
        lastSuccess = _lastSuccess;
    }
    // With an expiration of 3600 s, a success 600 s ago is served from memory and one 4000 s ago
    // is not. The time of the last success is not stored on disk, so a new service object starts
    // with nothing cached.
    const bool cached = cacheExpiration.count() > 0 && lastSuccess &&
                        std::chrono::system_clock::now() - *lastSuccess < cacheExpiration;
    if constexpr (!Engine::PlatformHasThreads) {
        FetchOnMainThread(cached, networkOn, std::move(continuation));
        return true;
    }
    _worker = std::thread([this, networkOn, cached, continuation = std::move(continuation)] {
        Outcome outcome;
        if (cached) {
            outcome.ok = true;
            std::lock_guard lock(_mutex);
            // Prefers a document still waiting for activation to the active values. The lock ends
            // with this branch, before Finish takes the same non-recursive mutex.
            outcome.values = _fetched ? *_fetched : _activated;
        } else if (!networkOn) {
            outcome.reason = FetchFailureReason::Error;
            outcome.detail = "no connection: the network is off";
        } else {
            outcome = Download();
        }
        if (_cancel) {
            _running = false;
            return;
        }
        // The result is stored first so that the continuation can read Info or activate.
        // `_running` is cleared last, which keeps IsFetching true until the continuation has
        // returned.
        Finish(std::move(outcome));
        if (continuation && !_cancel) continuation();
        _running = false;
    });
    return true;
}

// The cached, offline and refused cases finish at once, so the continuation then runs before
// FetchAsync returns. Here `_running` is cleared before the continuation, which may therefore
// start the next fetch itself.
void RemoteConfigService::FetchOnMainThread(bool cached, bool networkOn, std::function<void()> continuation) {
    auto finish = [this, continuation](Outcome outcome) {
        if (_cancel) return;
        Finish(std::move(outcome));
        _running = false;
        if (continuation) continuation();
    };
    Outcome outcome;
    outcome.reason = FetchFailureReason::Error;
    std::string why;
    if (cached) {
        outcome.ok = true;
        std::lock_guard lock(_mutex);
        outcome.values = _fetched ? *_fetched : _activated;
    } else if (!networkOn) {
        outcome.detail = "no connection: the network is off";
    } else if (!Engine::UrlPolicy::IsAllowed(_address, &why)) {
        outcome.detail = "refused address: " + why;
    } else {
        // Held in a member so that the destructor can reach a request still under way.
        _request = Engine::WebRequest::Get(_address, static_cast<float>(_timeoutSeconds), MaxDocumentBytes);
        _request->OnDone([this, finish](Engine::WebRequest& request) {
            Outcome answer;
            // Status 0 is taken as no HTTP answer at all, and the request's own error text becomes
            // the detail.
            if (request.StatusCode() != 0) {
                answer = FromAnswer(request.StatusCode(), request.Body());
            } else {
                answer.reason = FetchFailureReason::Error;
                answer.detail = request.Error();
            }
            // Dropped before `finish`, because the continuation may start another fetch that
            // stores its own request here. `answer` is complete by now, so `request` is not needed
            // again.
            _request.reset();
            finish(std::move(answer));
        });
        return;
    }
    finish(std::move(outcome));
}

void RemoteConfigService::WaitForFetch() {
    // The id check keeps a continuation from waiting for its own thread. Without worker threads
    // there is nothing to join and this returns at once.
    if (_worker.joinable() && _worker.get_id() != std::this_thread::get_id()) _worker.join();
}

RemoteConfigService::Outcome RemoteConfigService::Download() const {
    Outcome outcome;
    outcome.reason = FetchFailureReason::Error;
    Engine::HttpFetch::Options options;
    options.timeoutSeconds = _timeoutSeconds;
    options.maxBytes = MaxDocumentBytes;
    options.redirectsHttpsOnly = true;
    // The download watches the member itself, which stays valid because the destructor joins the
    // worker first.
    options.cancel = &_cancel;
    Engine::HttpFetch::Result answer = Engine::HttpFetch::Get(_address, options);
    // The particular causes are tested before the general transport error, so the detail names the
    // most exact reason.
    if (answer.refusedAddress) {
        outcome.detail = "refused address: " + answer.error;
        return outcome;
    }
    if (answer.tooLarge) {
        outcome.detail = "the document is larger than 1 MiB";
        return outcome;
    }
    if (answer.redirectRefused) {
        outcome.detail = "redirected to an address that is not https";
        return outcome;
    }
    if (!answer.transportOk) {
        outcome.detail = answer.error;
        return outcome;
    }
    return FromAnswer(answer.status, answer.body);
}

RemoteConfigService::Outcome RemoteConfigService::FromAnswer(long status, const std::string& body) {
    Outcome outcome;
    outcome.reason = FetchFailureReason::Error;
    // Kept apart from other failures so that callers can tell being throttled from an error.
    if (status == 429) {
        outcome.reason = FetchFailureReason::Throttled;
        outcome.detail = "HTTP 429";
        return outcome;
    }
    // Only 2xx carries a document; a 304, for instance, ends as the failure "HTTP 304".
    if (status < 200 || status >= 300) {
        outcome.detail = "HTTP " + std::to_string(status);
        return outcome;
    }
    std::string why;
    if (!ParseDocument(body, outcome.values, why)) {
        outcome.values.clear();
        outcome.detail = "unreadable document: " + why;
        return outcome;
    }
    outcome.ok = true;
    outcome.reason = FetchFailureReason::Unknown;
    return outcome;
}

void RemoteConfigService::Finish(Outcome outcome) {
    std::lock_guard lock(_mutex);
    _info.FetchedOnce = true;
    // A failure leaves `_fetched` and `_lastSuccess` as they were, so an earlier document not yet
    // activated can still be activated.
    if (outcome.ok) {
        _info.Status = LastFetchStatus::Success;
        _info.FailureReason = FetchFailureReason::Unknown;
        _info.FailureDetail.clear();
        _fetched = std::move(outcome.values);
        _lastSuccess = std::chrono::system_clock::now();
    } else {
        Engine::Debug::Log(std::string(ServiceName) + ": the fetch failed: " + outcome.detail);
        _info.Status = LastFetchStatus::Failure;
        _info.FailureReason = outcome.reason;
        _info.FailureDetail = std::move(outcome.detail);
    }
}

ConfigInfo RemoteConfigService::Info() const {
    std::lock_guard lock(_mutex);
    return _info;
}

bool RemoteConfigService::ActivateFetched() {
    std::map<std::string, std::string> values;
    {
        std::lock_guard lock(_mutex);
        if (!_fetched) return false;
        _activated = std::move(*_fetched);
        // Moving out of the map leaves the optional engaged; without the reset a second call would
        // activate the moved-from map.
        _fetched.reset();
        values = _activated;
    }
    // Works on a copy outside the lock, so lookups on other threads do not wait for the disk.
    SaveActivated(values);
    return true;
}

std::optional<std::string> RemoteConfigService::GetValue(std::string_view key) const {
    std::lock_guard lock(_mutex);
    if (auto it = _activated.find(std::string(key)); it != _activated.end()) return it->second;
    // When a name was registered twice, the first entry wins.
    for (const auto& [name, value] : _defaults)
        if (name == key) return value;
    return std::nullopt;
}

std::map<std::string, std::string> RemoteConfigService::AllValues() const {
    std::lock_guard lock(_mutex);
    std::map<std::string, std::string> all(_defaults.begin(), _defaults.end());
    // Defaults a=1, b=2 with an activated b=3 give a=1, b=3; activated keys that have no default
    // are included too.
    for (const auto& [name, value] : _activated)
        all[name] = value;
    return all;
}

bool RemoteConfigService::ParseDocument(std::string_view text, std::map<std::string, std::string>& values,
                                        std::string& why) {
    values.clear();
    Json doc;
    // Two levels: an object of strings needs one, and a nested value is then named in the error.
    if (!Engine::JsonReader::Parse(text, doc, why, {MaxDocumentBytes, 2}) || !ReadValues(doc, values, why)) {
        values.clear();
        return false;
    }
    return true;
}

void RemoteConfigService::LoadActivated() {
    Engine::JsonReader::FileResult read = Engine::JsonReader::ReadFile(FilePath());
    if (read.status == Engine::JsonReader::FileStatus::Missing) return;
    std::map<std::string, std::string> values;
    // Starts as the read error and is replaced by ReadValues when the JSON is sound but the shape
    // is wrong, so the log names the actual cause.
    std::string why = read.error;
    if (read.status != Engine::JsonReader::FileStatus::Ok || !ReadValues(read.value, values, why)) {
        Engine::Debug::LogError(std::string(ServiceName) + ": the kept values in " + FileName +
                                " are unreadable (" + why + "); the defaults serve until the next fetch");
        return;
    }
    std::lock_guard lock(_mutex);
    // Taken over only once the whole file has passed, so a bad file leaves the active set empty
    // rather than partial.
    _activated = std::move(values);
}

// Writes the same object of strings that ReadValues accepts. It uses the caller's copy rather than
// `_activated` and so needs no lock; a failed write is logged and the values stay active for this
// run.
void RemoteConfigService::SaveActivated(const std::map<std::string, std::string>& values) const {
    std::string error;
    if (!Engine::JsonReader::WriteFile(FilePath(), Json(values).dump(2) + "\n", error))
        Engine::Debug::LogError(std::string(ServiceName) + ": could not keep the activated values: " + error);
}

} // namespace Sdk
