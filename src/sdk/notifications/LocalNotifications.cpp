#include "sdk/notifications/LocalNotifications.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Sdk {
namespace {

struct State {
    bool initialized = false;
    NotificationSettings settings;
    int nextId = 0;
    std::vector<LocalNotification> pending;
    std::vector<LocalNotification> shown;
    Engine::Event<const LocalNotification&> tapped;
};

State& S() {
    static State state;
    return state;
}

Engine::ProcessReset gReset([] {
    S().initialized = false;
    S().settings = {};
    S().nextId = 0;
    S().pending.clear();
    S().shown.clear();
    S().tapped.Clear();
});

constexpr const char* LogPrefix = "LocalNotifications: ";

nlohmann::json ToJson(const LocalNotification& n) {
    nlohmann::json buttons = nlohmann::json::array();
    for (auto& b : n.Buttons)
        buttons.push_back({{"id", b.Id}, {"title", b.Title}});
    nlohmann::json j = {{"id", n.Id},
                        {"title", n.Title},
                        {"message", n.Message},
                        {"fire_time", Engine::Clock::FormatIso8601(n.FireTime)},
                        {"fire_ticks", Engine::Clock::ToTicks(n.FireTime)},
                        {"profile", n.Profile},
                        {"badge", n.BadgeNumber},
                        {"buttons", buttons}};
    j["user_data"] = n.UserData ? nlohmann::json(*n.UserData) : nlohmann::json(nullptr);
    return j;
}

LocalNotification FromJson(const nlohmann::json& j) {
    LocalNotification n;
    n.Id = j.at("id").get<int>();
    n.Title = j.at("title").get<std::string>();
    n.Message = j.at("message").get<std::string>();
    n.FireTime = Engine::Clock::FromTicks(j.at("fire_ticks").get<int64_t>());
    n.Profile = j.value("profile", std::string());
    n.BadgeNumber = j.value("badge", -1);
    if (j.contains("user_data") && j["user_data"].is_string()) n.UserData = j["user_data"].get<std::string>();
    if (j.contains("buttons"))
        for (auto& b : j["buttons"])
            n.Buttons.push_back({b.value("id", ""), b.value("title", "")});
    return n;
}

} // namespace

std::string LocalNotifications::FilePath() {
    return (std::filesystem::path(Engine::Application::PersistentDataPath()) / FileName).string();
}

void LocalNotifications::Initialize(const NotificationSettings& settings) {
    S().settings = settings;
    S().nextId = settings.FirstId;
    S().initialized = true;
    Load();
    DeliverDue();
}

bool LocalNotifications::IsInitialized() {
    return S().initialized;
}

int LocalNotifications::Schedule(LocalNotification notification) {
    if (!S().initialized) {
        Engine::Debug::LogError(std::string(LogPrefix) + "Schedule before Initialize");
        return -1;
    }
    if (notification.Id < 0) {
        notification.Id = S().nextId;
        if (S().settings.IncrementId) ++S().nextId;
    }
    auto& pending = S().pending;
    std::erase_if(pending, [&](const LocalNotification& n) { return n.Id == notification.Id; });
    pending.push_back(std::move(notification));
    Save();
    return pending.back().Id;
}

void LocalNotifications::CancelAllScheduled() {
    if (!S().initialized) return;
    S().pending.clear();
    Save();
}

void LocalNotifications::HideAllShown() {
    if (!S().initialized) return;
    S().shown.clear();
    Save();
}

void LocalNotifications::DeliverDue() {
    if (!S().initialized) return;
    const auto now = Engine::Clock::UtcNow();
    auto& pending = S().pending;
    bool changed = false;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->FireTime <= now) {
            S().shown.push_back(std::move(*it));
            it = pending.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed) Save();
}

bool LocalNotifications::Tap(int id) {
    auto& shown = S().shown;
    auto it =
        std::find_if(shown.begin(), shown.end(), [&](const LocalNotification& n) { return n.Id == id; });
    if (it == shown.end()) return false;
    LocalNotification tapped = std::move(*it);
    shown.erase(it);
    Save();
    if (S().tapped.HasSubscribers()) S().tapped.Invoke(tapped);
    return true;
}

std::vector<LocalNotification> LocalNotifications::Pending() {
    return S().pending;
}
std::vector<LocalNotification> LocalNotifications::Shown() {
    return S().shown;
}
Engine::Event<const LocalNotification&>& LocalNotifications::NotificationTapped() {
    return S().tapped;
}

void LocalNotifications::Load() {
    S().pending.clear();
    S().shown.clear();
    std::ifstream in(FilePath());
    if (!in) return;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        for (auto& n : j.value("pending", nlohmann::json::array()))
            S().pending.push_back(FromJson(n));
        for (auto& n : j.value("shown", nlohmann::json::array()))
            S().shown.push_back(FromJson(n));
    } catch (const std::exception& e) {
        // A damaged schedule loses at most one reminder; the game must still start.
        S().pending.clear();
        S().shown.clear();
        Engine::Debug::LogWarning(std::string(LogPrefix) + "ignoring unreadable " + FilePath() + ": " +
                                  e.what());
    }
}

void LocalNotifications::Save() {
    nlohmann::json j = {{"pending", nlohmann::json::array()}, {"shown", nlohmann::json::array()}};
    for (auto& n : S().pending)
        j["pending"].push_back(ToJson(n));
    for (auto& n : S().shown)
        j["shown"].push_back(ToJson(n));
    std::error_code ec;
    const std::filesystem::path path = FilePath();
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << j.dump(2);
        out.flush();
        if (!out) {
            Engine::Debug::LogError(std::string(LogPrefix) + "could not write " + temp.string());
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec)
        Engine::Debug::LogError(std::string(LogPrefix) + "could not replace " + path.string() + ": " +
                                ec.message());
}

} // namespace Sdk
