#pragma once
// The built-in defaults of every remote value, in the order they are registered with the service.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VelvetineCore {

class RemoteConfigSettings {
public:
    using ParameterList = std::vector<std::pair<std::string, std::string>>;

    // Where the promotion configuration is fetched from by default: a host of the deployment and the
    // fixed path "/config.json".
    static constexpr const char* DefaultPromoConfigURL =
        "https://storage.velvetine-games.example/config.json";
    static void SetPromoConfigURL(std::string url);
    static const std::string& PromoConfigURL();

    // Built on first use.
    const ParameterList& Parameters();
    std::optional<std::string> Find(std::string_view key);

private:
    void InitParametersDictionary();
    ParameterList _parametersDictionary;
    bool _built = false;
};

} // namespace VelvetineCore
