#pragma once
// Record maps in a save file: std::map<std::string, R> where R has nlohmann to_json / from_json
// (e.g. via NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE). Include this where such a map is loaded or saved.
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/save/SaveFile.h"

namespace Engine {

template <typename R>
std::map<std::string, R> SaveFile::LoadRecords(std::string_view key,
                                               const std::map<std::string, R>& defaultValue) const {
    const nlohmann::json* records = FindRecordMap(key);
    if (!records) return defaultValue;
    try {
        std::map<std::string, R> out;
        for (auto it = records->begin(); it != records->end(); ++it)
            out.emplace(it.key(), it.value().template get<R>());
        return out;
    } catch (const std::exception& e) {
        LogRecordError(key, e.what());
        return defaultValue;
    }
}

template <typename R>
bool SaveFile::SaveRecords(std::string_view key, const std::map<std::string, R>& value) {
    nlohmann::json records = nlohmann::json::object();
    try {
        for (const auto& [name, record] : value)
            records[name] = record;
    } catch (const std::exception& e) {
        LogRecordError(key, e.what());
        return false;
    }
    return StoreRecordMap(key, std::move(records));
}

} // namespace Engine
