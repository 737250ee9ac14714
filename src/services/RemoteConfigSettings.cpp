/*
 * Supplies the fallback for each remote value as a list of string pairs. Each object builds its
 * list once, on the first call to Parameters or Find, and keeps it from then on. The promotion
 * address is different: one string shared by the whole process, copied into a list at the moment
 * that list is built.
 */
#include "services/RemoteConfigSettings.h"

#include "engine/core/Application.h"
#include "services/GlobalConstants.h"

namespace VelvetineCore {
namespace {
// Held in a function so that the string exists whenever it is first asked for, even during static
// initialisation.
std::string& PromoUrl() {
    static std::string url = RemoteConfigSettings::DefaultPromoConfigURL;
    return url;
}
Engine::ProcessReset gResetPromoUrl([] { PromoUrl() = RemoteConfigSettings::DefaultPromoConfigURL; });
} // namespace

// Call this before the first Parameters or Find on an object; a list that is already built keeps
// the old address.
void RemoteConfigSettings::SetPromoConfigURL(std::string url) {
    PromoUrl() = std::move(url);
}
const std::string& RemoteConfigSettings::PromoConfigURL() {
    return PromoUrl();
}

const RemoteConfigSettings::ParameterList& RemoteConfigSettings::Parameters() {
    if (!_built) InitParametersDictionary();
    return _parametersDictionary;
}

std::optional<std::string> RemoteConfigSettings::Find(std::string_view key) {
    for (const auto& [name, value] : Parameters())
        if (name == key) return value;
    return std::nullopt;
}

void RemoteConfigSettings::InitParametersDictionary() {
    _parametersDictionary = {
        {GlobalConstants::RemoteConfigInterstitialPattern, "2;2"},
        {GlobalConstants::RemoteConfigMinInterDelay, "30"},
        {GlobalConstants::RemoteConfigPromoPattern, "default"},
        {GlobalConstants::RemotePromoChangeTimer, "60"},
        {GlobalConstants::RemoteConfigPromoURL, PromoConfigURL()},
        {GlobalConstants::RemoteSpecialToySpawnChance, "20"},
        {GlobalConstants::RemoteBadToySpawnChance, "30"},
    };
    _built = true;
}

} // namespace VelvetineCore
