/*
 * Keeps a pending and a shown list of notifications in one process-wide state and mirrors both to
 * a JSON file. Schedule adds to pending, DeliverDue moves what is due to shown, and Tap takes one
 * out of shown and raises the event. Initialize has to come first, since it loads the file and the
 * calls that schedule, clear or deliver do nothing useful before it. Time alone moves nothing: a
 * notification becomes shown only when DeliverDue runs. The state has no lock, so callers must not
 * use it from several threads at once.
 */
#include "sdk/notifications/LocalNotifications.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/save/JsonReader.h"

namespace Sdk {
namespace {

// `nextId` lives only in memory and starts again at FirstId with each Initialize; only the two
// lists go to the file.
struct State {
    bool initialized = false;
    NotificationSettings settings;
    int nextId = 0;
    std::vector<LocalNotification> pending;
    std::vector<LocalNotification> shown;
    Engine::Event<const LocalNotification&> tapped;
};

// Built on first use, so code that runs during static initialization can reach it whatever the
// order of the source files.
State& S() {
    static State state;
    return state;
}

// Puts each field back to its starting value, so a new field of State needs a line here as well.
// The file is left alone, and the next Initialize reads it again.
Engine::ProcessReset gReset([] {
    S().initialized = false;
    S().settings = {};
    S().nextId = 0;
    S().pending.clear();
    S().shown.clear();
    S().tapped.Clear();
});

constexpr const char* LogPrefix = "LocalNotifications: ";

// `fire_time` is there for people reading the file; FromJson takes the instant from `fire_ticks`,
// so editing `fire_time` alone changes nothing.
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
    // Null stands for no user data, which keeps it distinct from an empty string when read back.
    j["user_data"] = n.UserData ? nlohmann::json(*n.UserData) : nlohmann::json(nullptr);
    return j;
}

// Rejects the entry, with the reason in `why`, when the id, title, message or ticks are missing or
// unfit. The badge, user data and buttons are forgiving: an unfit value leaves the default. The
// profile may be absent, but not of another type.
std::optional<LocalNotification> FromJson(const nlohmann::json& j, std::string& why) {
    if (!j.is_object()) {
        why = "not an object";
        return std::nullopt;
    }
    auto text = [&](const char* key, bool required, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() && !required) return true;
        if (it == j.end() || !it->is_string()) {
            why = std::string("\"") + key + "\" is not a text";
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    LocalNotification n;
    auto id = j.find("id");
    auto ticks = j.find("fire_ticks");
    // Read as 64 bits and range-checked before the cast to int, which would otherwise turn
    // 4294967297 into 1.
    if (id == j.end() || !id->is_number_integer() || id->get<int64_t>() < INT32_MIN ||
        id->get<int64_t>() > INT32_MAX) {
        why = "\"id\" is not a whole number";
        return std::nullopt;
    }
    n.Id = static_cast<int>(id->get<int64_t>());
    if (!text("title", true, n.Title) || !text("message", true, n.Message) ||
        !text("profile", false, n.Profile))
        return std::nullopt;
    // An instant the clock cannot hold would overflow every comparison with now.
    if (ticks == j.end() || !ticks->is_number_integer() ||
        (ticks->is_number_unsigned() && ticks->get<uint64_t>() > INT64_MAX) ||
        !Engine::Clock::InRange(ticks->get<int64_t>())) {
        why = "\"fire_ticks\" is not an instant from 1700 to 2200";
        return std::nullopt;
    }
    // The unsigned test above precedes the signed read because 2^64 - 1 would come back from it as
    // -1.
    n.FireTime = Engine::Clock::FromTicks(ticks->get<int64_t>());
    if (auto badge = j.find("badge"); badge != j.end() && badge->is_number_integer()) {
        const int64_t b = badge->get<int64_t>();
        // A badge that does not fit an int keeps the default of -1 and does not cost the
        // notification.
        if (b >= INT32_MIN && b <= INT32_MAX) n.BadgeNumber = static_cast<int>(b);
    }
    if (auto data = j.find("user_data"); data != j.end() && data->is_string())
        n.UserData = data->get<std::string>();
    if (auto buttons = j.find("buttons"); buttons != j.end() && buttons->is_array())
        for (const auto& b : *buttons) {
            if (!b.is_object()) continue;
            NotificationButton button;
            // A button without a usable id or title is kept with that text empty; only entries
            // that are not objects are skipped.
            if (auto v = b.find("id"); v != b.end() && v->is_string()) button.Id = v->get<std::string>();
            if (auto v = b.find("title"); v != b.end() && v->is_string())
                button.Title = v->get<std::string>();
            n.Buttons.push_back(std::move(button));
        }
    return n;
}

} // namespace

std::string LocalNotifications::FilePath() {
    return (std::filesystem::path(Engine::Application::PersistentDataPath()) / FileName).string();
}

void LocalNotifications::Initialize(const NotificationSettings& settings) {
    S().settings = settings;
    S().nextId = settings.FirstId;
    // Must be set before DeliverDue, which returns at once otherwise. Load comes between them so
    // that notifications that fell due while the program was not running are delivered now.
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
        // With FirstId 100 and IncrementId, negative ids become 100, 101, 102. Without IncrementId
        // each becomes 100, so a new one replaces the one still pending.
        if (S().settings.IncrementId) ++S().nextId;
    }
    auto& pending = S().pending;
    // Looks at pending only: a shown notification with the same id stays.
    std::erase_if(pending, [&](const LocalNotification& n) { return n.Id == notification.Id; });
    pending.push_back(std::move(notification));
    Save();
    // `notification` has been moved from, so the id is read from the entry just appended.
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
    // One reading of the clock serves the whole pass, so every entry is judged against the same
    // instant.
    const auto now = Engine::Clock::UtcNow();
    auto& pending = S().pending;
    bool changed = false;
    for (auto it = pending.begin(); it != pending.end();) {
        // A fire time equal to now is due. erase already returns the next entry, so only the other
        // branch steps forward.
        if (it->FireTime <= now) {
            S().shown.push_back(std::move(*it));
            it = pending.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // A pass that moves nothing writes nothing, which keeps frequent calls cheap.
    if (changed) Save();
}

// Needs no check for Initialize: until then the shown list is empty and the answer is false.
bool LocalNotifications::Tap(int id) {
    auto& shown = S().shown;
    auto it =
        std::find_if(shown.begin(), shown.end(), [&](const LocalNotification& n) { return n.Id == id; });
    if (it == shown.end()) return false;
    // Removed and saved before the event is raised, so a handler sees the lists without it and may
    // change them; the local object keeps the handler's reference valid.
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
    auto read = Engine::JsonReader::ReadFile(FilePath());
    // A missing file is no error and leaves both lists empty without a log line.
    if (read.status == Engine::JsonReader::FileStatus::Damaged) {
        // The game must still start; the schedule is rebuilt and written anew.
        Engine::Debug::LogError(std::string(LogPrefix) + read.error);
        return;
    }
    if (read.status != Engine::JsonReader::FileStatus::Ok) return;
    if (!read.value.is_object()) {
        Engine::Debug::LogError(std::string(LogPrefix) + "ignoring " + FilePath() + ": not a JSON object");
        return;
    }
    // Each list, and each entry in it, is judged on its own, so one bad entry does not cost the
    // rest. What is skipped here is gone from the file after the next Save.
    for (const char* list : {"pending", "shown"}) {
        auto it = read.value.find(list);
        if (it == read.value.end()) continue;
        if (!it->is_array()) {
            Engine::Debug::LogError(std::string(LogPrefix) + "ignoring the \"" + list + "\" of " +
                                    FilePath() + ": not a list");
            continue;
        }
        // Wrapped in a string_view to compare the text; two plain char pointers would compare
        // addresses.
        auto& into = std::string_view(list) == "pending" ? S().pending : S().shown;
        for (const auto& n : *it) {
            std::string why;
            if (auto notification = FromJson(n, why))
                into.push_back(std::move(*notification));
            else
                Engine::Debug::LogError(std::string(LogPrefix) + "ignoring a notification of " + FilePath() +
                                        ": " + why);
        }
    }
}

void LocalNotifications::Save() {
    // Both lists are created up front so that an empty one is written as [].
    nlohmann::json j = {{"pending", nlohmann::json::array()}, {"shown", nlohmann::json::array()}};
    for (auto& n : S().pending)
        j["pending"].push_back(ToJson(n));
    for (auto& n : S().shown)
        j["shown"].push_back(ToJson(n));
    std::error_code ec;
    // The error_code form reports failure without throwing. `ec` is not read; the outcome that
    // counts is that of the write below.
    std::filesystem::create_directories(std::filesystem::path(FilePath()).parent_path(), ec);
    std::string error;
    // A failed write is only logged, and the lists in memory stay in force.
    if (!Engine::JsonReader::WriteFile(FilePath(), j.dump(2), error))
        Engine::Debug::LogError(std::string(LogPrefix) + "could not write the schedule: " + error);
}

} // namespace Sdk
