#include "sdk/remoteconfig/RemoteConfigService.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "engine/net/UrlPolicy.h"

namespace Sdk {
namespace {
using Json = nlohmann::json;

// Accepts exactly one object of string values; anything else stops the parse at once, so a
// hostile document costs no more than reading it.
class FlatStringObject : public nlohmann::json_sax<Json> {
public:
    explicit FlatStringObject(std::map<std::string, std::string>& out) : _out(out) {}
    std::string why;

    bool null() override { return Reject("null"); }
    bool boolean(bool) override { return Reject("a boolean"); }
    bool number_integer(number_integer_t) override { return Reject("a number"); }
    bool number_unsigned(number_unsigned_t) override { return Reject("a number"); }
    bool number_float(number_float_t, const string_t&) override { return Reject("a number"); }
    bool binary(binary_t&) override { return Reject("binary data"); }
    bool string(string_t& value) override {
        if (_depth != 1 || !_key) return Reject("a string");
        _out[*_key] = value;
        _key.reset();
        return true;
    }
    bool start_object(std::size_t) override {
        if (_depth != 0) return Reject("an object");
        ++_depth;
        return true;
    }
    bool key(string_t& value) override {
        _key = value;
        return true;
    }
    bool end_object() override {
        --_depth;
        return true;
    }
    bool start_array(std::size_t) override { return Reject("an array"); }
    bool end_array() override { return false; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        why = "not JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

private:
    bool Reject(const char* what) {
        if (_depth == 0)
            why = std::string("not a JSON object but ") + what;
        else if (_key)
            why = "the value of \"" + *_key + "\" is " + what + ", not a string";
        else
            why = std::string("unexpected ") + what;
        return false;
    }
    std::map<std::string, std::string>& _out;
    std::optional<std::string> _key;
    int _depth = 0;
};

struct Transfer {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > RemoteConfigService::MaxDocumentBytes) {
        transfer->tooLarge = true;
        return 0; // stops the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

void EnsureCurl() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ok;
}
} // namespace

RemoteConfigService::RemoteConfigService(std::string address, double timeoutSeconds)
    : _address(std::move(address)), _timeoutSeconds(timeoutSeconds) {
    EnsureCurl();
    LoadActivated();
}

RemoteConfigService::~RemoteConfigService() {
    _cancel = true;
    if (_worker.joinable()) _worker.join();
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
    if (_running.exchange(true)) return false;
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
    const bool cached = cacheExpiration.count() > 0 && lastSuccess &&
                        std::chrono::system_clock::now() - *lastSuccess < cacheExpiration;
    _worker = std::thread([this, networkOn, cached, continuation = std::move(continuation)] {
        Outcome outcome;
        if (cached) {
            outcome.ok = true;
            std::lock_guard lock(_mutex);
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
        Finish(std::move(outcome));
        if (continuation && !_cancel) continuation();
        _running = false;
    });
    return true;
}

void RemoteConfigService::WaitForFetch() {
    if (_worker.joinable() && _worker.get_id() != std::this_thread::get_id()) _worker.join();
}

RemoteConfigService::Outcome RemoteConfigService::Download() const {
    Outcome outcome;
    outcome.reason = FetchFailureReason::Error;
    std::string why;
    if (!Engine::UrlPolicy::IsAllowed(_address, &why)) {
        outcome.detail = "refused address: " + why;
        return outcome;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        outcome.detail = "the transfer could not be set up";
        return outcome;
    }
    Transfer transfer;
    transfer.cancel = &_cancel;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, _address.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A document that arrives by way of a plain-http hop could have been altered on the way.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Plushko");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxDocumentBytes));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_timeoutSeconds * 1000));
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        outcome.detail = "the document is larger than 1 MiB";
        return outcome;
    }
    if (code == CURLE_UNSUPPORTED_PROTOCOL && status >= 300 && status < 400) {
        outcome.detail = "redirected to an address that is not https";
        return outcome;
    }
    if (code != CURLE_OK) {
        outcome.detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        return outcome;
    }
    if (status == 429) {
        outcome.reason = FetchFailureReason::Throttled;
        outcome.detail = "HTTP 429";
        return outcome;
    }
    if (status < 200 || status >= 300) {
        outcome.detail = "HTTP " + std::to_string(status);
        return outcome;
    }
    if (!ParseDocument(transfer.body, outcome.values, why)) {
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
    if (outcome.ok) {
        _info.Status = LastFetchStatus::Success;
        _info.FailureReason = FetchFailureReason::Unknown;
        _info.FailureDetail.clear();
        _fetched = std::move(outcome.values);
        _lastSuccess = std::chrono::system_clock::now();
    } else {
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
        _fetched.reset();
        values = _activated;
    }
    SaveActivated(values);
    return true;
}

std::optional<std::string> RemoteConfigService::GetValue(std::string_view key) const {
    std::lock_guard lock(_mutex);
    if (auto it = _activated.find(std::string(key)); it != _activated.end()) return it->second;
    for (const auto& [name, value] : _defaults)
        if (name == key) return value;
    return std::nullopt;
}

std::map<std::string, std::string> RemoteConfigService::AllValues() const {
    std::lock_guard lock(_mutex);
    std::map<std::string, std::string> all(_defaults.begin(), _defaults.end());
    for (const auto& [name, value] : _activated)
        all[name] = value;
    return all;
}

bool RemoteConfigService::ParseDocument(std::string_view text, std::map<std::string, std::string>& values,
                                        std::string& why) {
    values.clear();
    if (text.size() > MaxDocumentBytes) {
        why = "larger than 1 MiB";
        return false;
    }
    FlatStringObject reader(values);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const std::exception& e) {
        reader.why = e.what();
        ok = false;
    }
    if (!ok) {
        why = reader.why.empty() ? "not a JSON object of strings" : reader.why;
        values.clear();
    }
    return ok;
}

void RemoteConfigService::LoadActivated() {
    std::ifstream in(FilePath(), std::ios::binary);
    if (!in) return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, std::string> values;
    std::string why;
    if (!ParseDocument(text, values, why)) {
        Engine::Debug::LogError(std::string(ServiceName) + ": the kept values in " + FileName +
                                " are unreadable (" + why + "); the defaults serve until the next fetch");
        return;
    }
    std::lock_guard lock(_mutex);
    _activated = std::move(values);
}

void RemoteConfigService::SaveActivated(const std::map<std::string, std::string>& values) const {
    namespace fs = std::filesystem;
    const std::string path = FilePath();
    const std::string temp = path + ".tmp";
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            out << Json(values).dump(2) << '\n';
            out.flush();
            ok = static_cast<bool>(out);
        }
    }
    std::error_code ec;
    if (ok) fs::rename(temp, path, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        Engine::Debug::LogError(std::string(ServiceName) + ": could not keep the activated values in " +
                                path);
    }
}

} // namespace Sdk
