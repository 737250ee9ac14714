/*
 * Turns the game's content JSON into a ContentConfig, or into a list of everything found wrong
 * with it. LoadFile reads the text and hands it to Parse, which runs one reading function per
 * section over the parsed tree. They share a Reader that appends to the result's error list and
 * lets the reading go on, so one load can report many mistakes. The shaft is read before the toys,
 * whose depth ranges are checked against its block count. A config is handed out only when the
 * error list is still empty, and the lookups at the end rely on the order and uniqueness checked
 * here.
 */
#include "scene/ContentLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/EnumExtension.h"
#include "engine/core/Application.h"
#include "engine/save/JsonReader.h"

namespace Plushko {
namespace {
using Json = nlohmann::json;

// Supplies the "found ..." half of the type errors. The parser stores 5.0 as a floating number, so
// an integer field given 5.0 is reported as "a number with a fraction".
std::string TypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number with a fraction";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

// Tries the values 0 to count - 1 and compares their names with the text, so the enumerators must
// be contiguous from 0. Without a match, out keeps its value.
template <typename E> bool ParseEnum(const std::string& text, E& out, int count) {
    for (int i = 0; i < count; ++i)
        if (EnumExtension::ToTypeString(static_cast<E>(i)) == text) {
            out = static_cast<E>(i);
            return true;
        }
    return false;
}
// Lists the same values that ParseEnum tries, in declaration order, so that the message and the
// check agree when both get the same count.
template <typename E> std::string EnumChoices(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += (i ? ", " : "") + EnumExtension::ToTypeString(static_cast<E>(i));
    return s;
}

// Takes "#RRGGBB" or "#RRGGBBAA" and writes out only on success. Eight digits just fill the 32
// bits of value: "#FF800080" gives 0xFF800080, of which the upper 24 bits, 0xFF8000, are the
// colour and the last byte, 128, becomes an alpha of 128 / 255, about 0.5.
bool ParseHexColor(const std::string& text, Engine::Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int digit = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
        if (digit < 0) return false;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    if (text.size() == 7)
        out = Engine::Color::FromHex(value);
    else
        out = Engine::Color::FromHex(value >> 8, static_cast<float>(value & 0xff) / 255.f);
    return true;
}

// Reads fields of one entry and records what is wrong with them.
class Reader {
public:
    // Keeps a reference to the error list, so the list must outlive the Reader and stay where it
    // is.
    Reader(std::string file, std::vector<ContentError>& errors) : _file(std::move(file)), _errors(errors) {}

    void Error(const std::string& entry, const std::string& field, const std::string& message) {
        _errors.push_back({_file, entry, field, message});
    }

    // The result points into the parsed tree and lasts as long as that tree does. Only a missing
    // member is recorded here; a container that is not an object gives null with no error.
    const Json* Field(const Json& object, const std::string& entry, const std::string& field) {
        if (!object.is_object()) return nullptr;
        auto it = object.find(field);
        if (it == object.end()) {
            Error(entry, field, "missing");
            return nullptr;
        }
        return &*it;
    }
    // Null means that the member is missing or of the wrong type and that the reason is already
    // recorded, so a caller that gets null from an object only has to skip the section.
    const Json* Object(const Json& object, const std::string& entry, const std::string& field) {
        const Json* j = Field(object, entry, field);
        if (j && !j->is_object()) {
            Error(entry, field, "expected an object, found " + TypeName(*j));
            return nullptr;
        }
        return j;
    }
    const Json* Array(const Json& object, const std::string& entry, const std::string& field) {
        const Json* j = Field(object, entry, field);
        if (j && !j->is_array()) {
            Error(entry, field, "expected an array, found " + TypeName(*j));
            return nullptr;
        }
        return j;
    }
    // On failure out keeps its value, which lets callers treat a default as "not read".
    bool Int(const Json& object, const std::string& entry, const std::string& field, int& out, int min,
             int max) {
        const Json* j = Field(object, entry, field);
        if (!j) return false;
        if (!j->is_number_integer()) {
            Error(entry, field, "expected an integer, found " + TypeName(*j));
            return false;
        }
        // The range is tested in 64 bits before narrowing; 5000000000 is reported as out of range,
        // where a cast to a 32-bit int first would have made it 705032704.
        long long v = j->get<long long>();
        if (v < min || v > max) {
            Error(entry, field,
                  "must be from " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
                      std::to_string(v));
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    bool Float(const Json& object, const std::string& entry, const std::string& field, float& out, float min,
               float max) {
        const Json* j = Field(object, entry, field);
        if (!j) return false;
        // Whole numbers pass too, so a file may give 5 where a float is read.
        if (!j->is_number()) {
            Error(entry, field, "expected a number, found " + TypeName(*j));
            return false;
        }
        double v = j->get<double>();
        // Comparisons with NaN are false, so the two range tests alone would let it through.
        if (!std::isfinite(v) || v < min || v > max) {
            std::ostringstream s;
            s << "must be from " << min << " to " << max << ", found " << v;
            Error(entry, field, s.str());
            return false;
        }
        out = static_cast<float>(v);
        return true;
    }
    // The text is assigned before the test for emptiness, so an empty string overwrites a default
    // in out. The recorded error then keeps the config from being handed out.
    bool String(const Json& object, const std::string& entry, const std::string& field, std::string& out) {
        const Json* j = Field(object, entry, field);
        if (!j) return false;
        if (!j->is_string()) {
            Error(entry, field, "expected a string, found " + TypeName(*j));
            return false;
        }
        out = j->get<std::string>();
        if (out.empty()) {
            Error(entry, field, "must not be empty");
            return false;
        }
        return true;
    }
    bool Color(const Json& object, const std::string& entry, const std::string& field, Engine::Color& out) {
        std::string text;
        if (!String(object, entry, field, text)) return false;
        if (!ParseHexColor(text, out)) {
            Error(entry, field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + text + "\"");
            return false;
        }
        return true;
    }
    bool Url(const Json& object, const std::string& entry, const std::string& field, std::string& out,
             std::initializer_list<const char*> schemes) {
        if (!String(object, entry, field, out)) return false;
        for (const char* scheme : schemes)
            if (out.rfind(scheme, 0) == 0 && out.size() > std::string_view(scheme).size()) return true;
        std::string allowed;
        for (const char* scheme : schemes)
            allowed += (allowed.empty() ? "" : " or ") + std::string(scheme);
        Error(entry, field, "must start with " + allowed + ", found \"" + out + "\"");
        return false;
    }

private:
    std::string _file;
    std::vector<ContentError>& _errors;
};

// A blockCount that fails its check stays 0, which ReadToys takes as "unknown" and then leaves out
// the checks that need it.
void ReadShaft(Reader& r, const Json& root, ShaftConfig& shaft) {
    const Json* s = r.Object(root, "shaft", "shaft");
    if (!s) return;
    // Above the deepest dive so that its target block always exists.
    r.Int(*s, "shaft", "blockCount", shaft.blockCount, DeepestDiveDepth + 1, ContentLoader::MaxBlocks);
    r.Int(*s, "shaft", "blockEnableStep", shaft.blockEnableStep, 1, 50);
    // With no spawn point no toy is ever placed, and no dive could earn anything.
    r.Int(*s, "shaft", "spawnPointsPerBlock", shaft.spawnPointsPerBlock, 1, 8);
    const Json* stops = r.Array(*s, "shaft", "colorStops");
    if (!stops) return;
    if (stops->empty()) r.Error("shaft", "colorStops", "needs at least one stop");
    for (size_t i = 0; i < stops->size(); ++i) {
        std::string entry = "shaft.colorStops[" + std::to_string(i) + "]";
        const Json& stop = (*stops)[i];
        if (!stop.is_object()) {
            r.Error(entry, "", "expected an object, found " + TypeName(stop));
            continue;
        }
        ShaftColorStop c;
        // The colour is read before "&& ok" is looked at, so a stop with a bad depth and a bad
        // colour gets both errors in one load.
        bool ok = r.Float(stop, entry, "depth", c.depth, 0, 100000);
        ok = r.Color(stop, entry, "color", c.color) && ok;
        if (!ok) continue;
        // Strictly ascending depths are what ShaftColorAt needs: it divides by the distance
        // between neighbouring stops, and equal depths would make that zero.
        if (!shaft.colorStops.empty() && c.depth <= shaft.colorStops.back().depth)
            r.Error(entry, "depth", "must be greater than the depth of the stop before it");
        shaft.colorStops.push_back(c);
    }
}

void ReadToys(Reader& r, const Json& root, const ShaftConfig& shaft, std::vector<ToyKindConfig>& toys) {
    const Json* list = r.Array(root, "toys", "toys");
    if (!list) return;
    if (list->empty()) r.Error("toys", "toys", "needs at least one toy kind");
    // Too long a list is refused before its entries are read, which bounds both the work and the
    // number of messages.
    if (list->size() > ContentLoader::MaxToyKinds) {
        r.Error("toys", "toys",
                "holds " + std::to_string(list->size()) + " toy kinds; at most " +
                    std::to_string(ContentLoader::MaxToyKinds) + " are allowed");
        return;
    }
    std::map<int, size_t> seenIds;
    // Derived from the last enumerator: whale is 11, which makes 12 shapes. A shape added after
    // whale must take its place here, or ParseEnum will not find it.
    constexpr int shapeCount = static_cast<int>(ToyShape::whale) + 1;
    for (size_t i = 0; i < list->size(); ++i) {
        std::string entry = "toys[" + std::to_string(i) + "]";
        const Json& item = (*list)[i];
        if (!item.is_object()) {
            r.Error(entry, "", "expected an object, found " + TypeName(item));
            continue;
        }
        ToyKindConfig toy;
        bool idOk = r.Int(item, entry, "id", toy.id, 0, 1000000);
        // From here on messages name the toy as "toys[3] (id 7)", which is easier to find in the
        // file than an index alone.
        if (idOk) entry += " (id " + std::to_string(toy.id) + ")";
        r.String(item, entry, "name", toy.name);
        r.Int(item, entry, "price", toy.price, 1, 1000000000);
        bool minOk = r.Int(item, entry, "minDepth", toy.minDepth, 0, 1000000);
        bool maxOk = r.Int(item, entry, "maxDepth", toy.maxDepth, 0, 1000000);
        // The range is judged only when both ends were read, so a default of 0 does not cause a
        // second, misleading error. As maxDepth is exclusive, a range from 5 to 5 holds no block
        // and is refused.
        if (minOk && maxOk) {
            if (toy.minDepth >= toy.maxDepth)
                r.Error(entry, "maxDepth",
                        "must be greater than minDepth (" + std::to_string(toy.minDepth) + ")");
            else if (shaft.blockCount > 0 && toy.minDepth >= shaft.blockCount)
                r.Error(entry, "minDepth",
                        "no block has a depth from " + std::to_string(toy.minDepth) + " to " +
                            std::to_string(toy.maxDepth - 1) + ": the shaft's blocks stand at depths 0 to " +
                            std::to_string(shaft.blockCount - 1));
        }
        if (const Json* look = r.Object(item, entry, "look")) {
            std::string lookEntry = entry + ".look";
            std::string shape;
            if (r.String(*look, lookEntry, "shape", shape) && !ParseEnum(shape, toy.look.shape, shapeCount))
                r.Error(lookEntry, "shape",
                        "unknown shape \"" + shape +
                            "\"; known shapes: " + EnumChoices<ToyShape>(shapeCount));
            r.Color(*look, lookEntry, "body", toy.look.body);
            r.Color(*look, lookEntry, "accent", toy.look.accent);
        }
        // Toys whose id could not be read all carry 0 and would otherwise be reported as
        // duplicates of each other.
        if (idOk) {
            // emplace leaves an existing entry alone, so it->second stays the index of the first
            // toy with this id. If toys[0] and toys[4] share an id, the error stands at toys[4]
            // and names toys[0].
            auto [it, inserted] = seenIds.emplace(toy.id, i);
            if (!inserted)
                r.Error(entry, "id",
                        "duplicate id " + std::to_string(toy.id) + ", already used by toys[" +
                            std::to_string(it->second) + "]");
        }
        // A toy with errors is kept as well. Its unread depths are 0, which adds no blocks for a
        // missing maxDepth and cannot raise the shallowest depth below.
        toys.push_back(std::move(toy));
    }
    if (toys.empty() || shaft.blockCount <= 0) return;
    // Every kind makes one toy for each block of its depth range, all built at start.
    int64_t built = 0;
    int shallowest = INT32_MAX;
    for (const auto& toy : toys) {
        // With 1100 blocks, a range from 900 to 1200 counts min(1200, 1100) - 900 = 200 toys. A
        // range that starts below the last block would come out negative and counts as 0.
        built += std::max(0, std::min(toy.maxDepth, shaft.blockCount) - toy.minDepth);
        shallowest = std::min(shallowest, toy.minDepth);
    }
    if (built > ContentLoader::MaxToysBuilt)
        r.Error("toys", "toys",
                "would build " + std::to_string(built) +
                    " toys (one per kind for each block of its depth range); at most " +
                    std::to_string(ContentLoader::MaxToysBuilt) + " are allowed");
    // A toy starting at depth 1000 can still be reached; only when the shallowest starts at 1001
    // or deeper is the content refused.
    if (shallowest > DeepestDiveDepth)
        r.Error("toys", "toys",
                "no toy can ever be caught: the deepest dive reaches depth " +
                    std::to_string(DeepestDiveDepth) + " and the shallowest toy kind starts at depth " +
                    std::to_string(shallowest));
}

void ReadDailyBonus(Reader& r, const Json& root, std::vector<DailyBonusDayConfig>& days) {
    const Json* list = r.Array(root, "dailyBonus", "dailyBonus");
    if (!list) return;
    if (list->empty()) r.Error("dailyBonus", "dailyBonus", "needs at least one day");
    std::set<int> seen;
    // offline is the last kind, with value 3, so this is 4; it has to follow the enum in the same
    // way as the shape count.
    constexpr int kindCount = static_cast<int>(DailyBonusKind::offline) + 1;
    for (size_t i = 0; i < list->size(); ++i) {
        std::string entry = "dailyBonus[" + std::to_string(i) + "]";
        const Json& item = (*list)[i];
        if (!item.is_object()) {
            r.Error(entry, "", "expected an object, found " + TypeName(item));
            continue;
        }
        DailyBonusDayConfig day;
        // The day enters the set only if it was read within range, so a bad value is neither a
        // duplicate nor counted as the required day 1.
        if (r.Int(item, entry, "day", day.day, 1, 100000) && !seen.insert(day.day).second)
            r.Error(entry, "day", "duplicate day " + std::to_string(day.day));
        std::string type;
        if (r.String(item, entry, "type", type) && !ParseEnum(type, day.type, kindCount))
            r.Error(entry, "type",
                    "unknown bonus type \"" + type +
                        "\"; known types: " + EnumChoices<DailyBonusKind>(kindCount));
        // Upgrade levels stop at 99, so more than 99 levels could never be paid out.
        int maxAmount = day.type == DailyBonusKind::money ? 1000000000 : 99;
        // A type that was not read or not known leaves day.type at money, so the amount is checked
        // against the wider limit and does not draw a second error for the same mistake.
        r.Int(item, entry, "amount", day.amount, 1, maxAmount);
        days.push_back(day);
    }
    // The streak starts at day 1: without it the first bonus could never be given.
    if (!list->empty() && !seen.contains(1)) r.Error("dailyBonus", "dailyBonus", "needs a row for day 1");
}

// Optional sections: a file without them gets these defaults; what a file does give is checked.
constexpr const char* DefaultRemoteConfigUrl =
    "https://config.velvetine-games.example/plushko/remote-config.json";
constexpr const char* DefaultPromoConfigHost = "https://storage.velvetine-games.example";
constexpr const char* DefaultAppKey = "plushko-ads-key";

// The section and its members are all optional. The contains tests come first because the Reader
// reports an absent member as missing; what is absent keeps the value that format came with.
void ReadAdFormat(Reader& r, const Json& ads, const std::string& field, Sdk::AdFormatSettings& format) {
    if (!ads.contains(field)) return;
    const Json* f = r.Object(ads, "ads", field);
    if (!f) return;
    const std::string entry = "ads." + field;
    if (f->contains("fillRate")) r.Float(*f, entry, "fillRate", format.fillRate, 0, 1);
    if (f->contains("loadSeconds")) r.Float(*f, entry, "loadSeconds", format.loadSeconds, 0, 600);
    if (f->contains("adSeconds")) r.Float(*f, entry, "adSeconds", format.adSeconds, 0, 600);
}

void ReadAds(Reader& r, const Json& root, AdsContent& ads) {
    // The defaults go in before anything is read, so they hold both without an "ads" section and
    // in a section that leaves the keys out.
    ads.iosAppKey = ads.androidAppKey = DefaultAppKey;
    if (!root.contains("ads")) return;
    const Json* a = r.Object(root, "ads", "ads");
    if (!a) return;
    if (a->contains("iosAppKey")) r.String(*a, "ads", "iosAppKey", ads.iosAppKey);
    if (a->contains("androidAppKey")) r.String(*a, "ads", "androidAppKey", ads.androidAppKey);
    if (a->contains("bannerDisabled")) {
        if ((*a)["bannerDisabled"].is_boolean())
            ads.bannerDisabled = (*a)["bannerDisabled"].get<bool>();
        else
            r.Error("ads", "bannerDisabled",
                    "expected true or false, found " + TypeName((*a)["bannerDisabled"]));
    }
    ReadAdFormat(r, *a, "rewardedVideo", ads.network.rewardedVideo);
    ReadAdFormat(r, *a, "interstitial", ads.network.interstitial);
    ReadAdFormat(r, *a, "banner", ads.network.banner);
}

void ReadRemoteConfig(Reader& r, const Json& root, RemoteConfigContent& remote) {
    remote.url = DefaultRemoteConfigUrl;
    remote.promoConfigHost = DefaultPromoConfigHost;
    if (!root.contains("remoteConfig")) return;
    const Json* c = r.Object(root, "remoteConfig", "remoteConfig");
    if (!c) return;
    if (c->contains("url")) r.Url(*c, "remoteConfig", "url", remote.url, {"https://"});
    if (c->contains("promoConfigHost") &&
        r.Url(*c, "remoteConfig", "promoConfigHost", remote.promoConfigHost, {"https://"})) {
        // A host, so that the file's path stays the one the promotion expects.
        const std::string rest = remote.promoConfigHost.substr(std::string_view("https://").size());
        // These characters would begin a path, a query or a fragment, or end a user name. Even a
        // single slash at the end is refused, since the file's path is appended with its own.
        if (rest.find_first_of("/?#@") != std::string::npos)
            r.Error("remoteConfig", "promoConfigHost",
                    "must be a host without a path, such as \"https://storage.example.com\", found \"" +
                        remote.promoConfigHost + "\"");
    }
}

} // namespace

// Empty parts are left out, so an error about the whole file reads as file and message only, while
// a field error reads like: file: toys[3]: field "price": missing.
std::string ContentError::ToString() const {
    std::string s = file;
    if (!entry.empty()) s += ": " + entry;
    if (!field.empty()) s += ": field \"" + field + "\"";
    return s + ": " + message;
}

// An empty assets path stays empty, which gives the bare file name, a relative path, and not one
// at the root of the file system.
std::string ContentLoader::DefaultPath() {
    std::string root = Engine::Application::AssetsPath();
    if (!root.empty() && root.back() != '/') root += '/';
    return root + DefaultFileName;
}

// A file that cannot be read gives no config and exactly one error, with no entry or field. The
// path given here is also the name that Parse puts into its errors.
ContentLoadResult ContentLoader::LoadFile(const std::string& path) {
    std::string text;
    std::string error;
    switch (Engine::JsonReader::ReadText(path, text, error, MaxFileBytes)) {
    case Engine::JsonReader::TextStatus::Ok:
        return Parse(text, path);
    case Engine::JsonReader::TextStatus::TooLarge:
        return {
            std::nullopt,
            {{path, "", "", "the content file is larger than " + std::to_string(MaxFileBytes) + " bytes"}}};
    case Engine::JsonReader::TextStatus::NotRegular:
        return {std::nullopt, {{path, "", "", "the content file is not a regular file"}}};
    default:
        return {std::nullopt, {{path, "", "", "cannot open the content file"}}};
    }
}

namespace {
// Both sections are optional: without them the providers keep their defaults (no sign-in at start,
// cloud save off, no attribution key).
void ReadServices(Reader& r, const Json& root, ServicesContentConfig& out) {
    // Returning r.Error(...) works because both are void: it records the error and leaves the
    // lambda with value unchanged.
    auto flag = [&](const Json& object, const char* entry, const char* field, bool& value) {
        auto it = object.find(field);
        if (it == object.end()) return r.Error(entry, field, "missing");
        if (!it->is_boolean()) return r.Error(entry, field, "expected true or false, found " + TypeName(*it));
        value = it->get<bool>();
    };
    // Differs from Reader::String in that it accepts an empty text, which the attribution key may
    // be, and in that it limits the length.
    auto text = [&](const Json& object, const char* entry, const char* field, std::string& value) {
        auto it = object.find(field);
        if (it == object.end()) return r.Error(entry, field, "missing");
        if (!it->is_string()) return r.Error(entry, field, "expected a string, found " + TypeName(*it));
        value = it->get<std::string>();
        if (value.size() > 256) r.Error(entry, field, "must be at most 256 characters long");
    };
    if (auto it = root.find("analytics"); it != root.end()) {
        if (!it->is_object()) return r.Error("analytics", "", "expected an object, found " + TypeName(*it));
        text(*it, "analytics", "attributionApiKey", out.attributionApiKey);
    }
    auto it = root.find("gameServices");
    if (it == root.end()) return;
    if (!it->is_object()) return r.Error("gameServices", "", "expected an object, found " + TypeName(*it));
    const Json& games = *it;
    // The section may be absent, but once it is there, each member read below is required and its
    // absence is an error.
    flag(games, "gameServices", "authenticateOnStart", out.authenticateOnStart);
    text(games, "gameServices", "leaderboardIdAndroid", out.leaderboardIdAndroid);
    text(games, "gameServices", "leaderboardIdIos", out.leaderboardIdIos);
    flag(games, "gameServices", "showLeaderboardUI", out.showLeaderboardUI);
    flag(games, "gameServices", "enableCloudSave", out.enableCloudSave);
    if (const Json* boards = r.Array(games, "gameServices", "leaderboards")) {
        // Reads no more than the first 64 boards, so an oversized list cannot produce a flood of
        // messages; the excess is reported once after the loop.
        for (size_t i = 0; i < boards->size() && i < 64; ++i) {
            const std::string entry = "gameServices.leaderboards[" + std::to_string(i) + "]";
            std::string id, title;
            if (r.String((*boards)[i], entry, "id", id) && r.String((*boards)[i], entry, "title", title))
                out.leaderboards.emplace_back(std::move(id), std::move(title));
        }
        if (boards->size() > 64) r.Error("gameServices", "leaderboards", "at most 64 boards");
    }
}
} // namespace

// Text that does not parse gives one error with its position. Text that parses is checked section
// by section, and the errors come in the order of the reads below.
ContentLoadResult ContentLoader::Parse(std::string_view text, const std::string& fileName) {
    ContentLoadResult result;
    Json root;
    std::string error;
    Engine::JsonReader::ParseFailure failure;
    if (!Engine::JsonReader::Parse(text, root, error, {.maxBytes = MaxFileBytes}, &failure)) {
        // A text that stops before its value is complete is cut short (the reader asks for the byte
        // after the last): that is said where it ends, not blamed on the entry that was open there.
        const bool endsEarly = failure.byte > text.size();
        // Turn the byte offset into a line and column a text editor shows.
        size_t offset =
            endsEarly ? text.size() : std::min<size_t>(failure.byte > 0 ? failure.byte - 1 : 0, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        const std::string at = "line " + std::to_string(line) + ", column " + std::to_string(column);
        // The reader's reason may lead with the position again; it is given once, above.
        std::string reason = failure.reason;
        if (reason.starts_with("parse error at line "))
            if (auto colon = reason.find(": "); colon != std::string::npos) reason.erase(0, colon + 2);
        if (endsEarly) {
            result.errors.push_back(
                {fileName, "", "", "the text ends at " + at + " before its JSON is complete"});
            return result;
        }
        // "toys[3].price" -> entry "toys[3]", field "price", as for every other error.
        std::string entry = failure.where, field;
        // Splits at the last dot, so "toys[3].look.shape" gives entry "toys[3].look" and field
        // "shape". A path ending in ']' names an array element and stays an entry without a field.
        if (auto dot = entry.find_last_of('.'); dot != std::string::npos && entry.back() != ']') {
            field = entry.substr(dot + 1);
            entry.erase(dot);
        } else if (!entry.empty() && entry.back() != ']') {
            // A top-level name serves as both entry and field, in the same form as the Reader's
            // error for a missing section.
            field = entry;
        }
        // A byte of 0 means that the failure has no position in the text, so only the reason is
        // given.
        std::string message = failure.byte > 0 ? "not valid JSON at " + at + ": " + reason : reason;
        result.errors.push_back({fileName, entry, field, message});
        return result;
    }
    if (!root.is_object()) {
        result.errors.push_back({fileName, "", "", "expected an object at the top, found " + TypeName(root)});
        return result;
    }

    // The Reader writes straight into result.errors, so result must stay in place until the last
    // section has been read.
    Reader r(fileName, result.errors);
    ContentConfig config;
    config.sourceFile = fileName;
    // Has to come before ReadToys, which needs the block count for its depth checks.
    ReadShaft(r, root, config.shaft);
    ReadToys(r, root, config.shaft, config.toys);
    ReadDailyBonus(r, root, config.dailyBonus);

    // This section, "timings" and "links" are required: Object records an error when one is
    // missing, unlike the optional sections further down.
    if (const Json* chances = r.Object(root, "chances", "chances")) {
        r.Float(*chances, "chances", "freeUpgradeChance", config.freeUpgradeChance, 0, 100);
        r.Float(*chances, "chances", "finishTripleShowChance", config.finishTripleShowChance, 0, 100);
        r.Float(*chances, "chances", "offlineTripleShowChance", config.offlineTripleShowChance, 0, 100);
    }
    if (const Json* timings = r.Object(root, "timings", "timings")) {
        r.Float(*timings, "timings", "reviveTimerDuration", config.reviveTimerDuration, 0.5f, 60);
        r.Float(*timings, "timings", "rateShowDelay", config.rateShowDelay, 0, 10);
    }
    if (const Json* links = r.Object(root, "links", "links")) {
        r.Url(*links, "links", "internetProbeUrl", config.internetProbeUrl, {"https://"});
        r.Url(*links, "links", "instagramUrl", config.instagramUrl, {"https://", "http://"});
        r.Url(*links, "links", "facebookUrl", config.facebookUrl, {"https://", "http://"});
        // It becomes part of the store link, so only the characters of a package name may appear.
        if (r.String(*links, "links", "storePackageId", config.storePackageId)) {
            // Characters are compared with ASCII ranges, so the result does not depend on the
            // locale and an accented letter is refused.
            bool ok = true;
            for (char c : config.storePackageId)
                ok &= (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_';
            if (!ok)
                r.Error("links", "storePackageId",
                        "may hold only letters, digits, '.' and '_', found \"" + config.storePackageId +
                            "\"");
        }
    }

    ReadAds(r, root, config.ads);
    ReadRemoteConfig(r, root, config.remoteConfig);
    ReadServices(r, root, config.services);

    // All or nothing: a single error leaves config empty, so half-read values and defaults left by
    // failed reads never reach the game.
    if (result.errors.empty()) result.config = std::move(config);
    return result;
}

// Returns a pointer into toys, which stays valid only while that vector is unchanged, or null for
// an unknown id. Ids are unique in a loaded config, so the first match is the only one.
const ToyKindConfig* ContentConfig::FindToy(int id) const {
    for (const auto& toy : toys)
        if (toy.id == id) return &toy;
    return nullptr;
}

// Depths up to the first stop get its colour and depths past the last stop get the last one's; a
// config without stops gives white.
Engine::Color ContentConfig::ShaftColorAt(float depth) const {
    const auto& stops = shaft.colorStops;
    if (stops.empty()) return Engine::Color::White();
    if (depth <= stops.front().depth) return stops.front().color;
    for (size_t i = 1; i < stops.size(); ++i)
        if (depth <= stops[i].depth) {
            // Earlier turns have ruled out the stops above, so depth lies between stops i - 1 and
            // i. With stops at 0, 100 and 300, a depth of 150 gives t = 50 / 200 = 0.25, a quarter
            // of the way from the second colour to the third.
            float t = (depth - stops[i - 1].depth) / (stops[i].depth - stops[i - 1].depth);
            return Engine::Color::Lerp(stops[i - 1].color, stops[i].color, t);
        }
    return stops.back().color;
}

} // namespace Plushko
