#pragma once
// How the stand-in ad network behaves, per format: how often a load is filled, how long a load
// takes, and how long an ad runs before it may be closed (for a banner: how long one stays before
// the next is shown). Times are real seconds: ads run while the game's clock stands still.
#include <string>

namespace Sdk {

struct AdFormatSettings {
    float fillRate = 1;    // 0..1: the share of loads that bring an ad
    float loadSeconds = 1; // from the request to the answer
    float adSeconds = 5;   // shown for this long before the close button appears
};

struct AdNetworkSettings {
    AdFormatSettings rewardedVideo{1, 2, 15};
    AdFormatSettings interstitial{1, 2, 5};
    AdFormatSettings banner{1, 1, 30};
    // Loads ask this address first, as a real network asks its ad server; unreachable, they fail.
    std::string serverUrl;
    // A failed rewarded-video load is tried again after this long.
    float rewardedRetrySeconds = 10;
};

} // namespace Sdk
