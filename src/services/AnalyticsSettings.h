#pragma once
// Authored settings of the analytics provider. The attribution key is a setting of the content
// file, never a constant of the code.
#include <string>

namespace VelvetineCore {

class AnalyticsSettings {
public:
    const std::string& AttributionApiKey() const { return _attributionApiKey; }
    void SetAttributionApiKey(std::string key) { _attributionApiKey = std::move(key); }

private:
    std::string _attributionApiKey;
};

} // namespace VelvetineCore
