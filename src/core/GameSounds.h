#pragma once
// The sound names the game core requests, and the one place that hands them to the audio facade.
#include <string_view>

namespace Plushko {

class GameSounds {
public:
    static constexpr const char* GoDown = "go_down";
    static constexpr const char* ToyFall = "toy_fall";
    static constexpr const char* CollectBad = "collect_bad";
    static constexpr const char* CollectGood = "collect_good";
    static constexpr const char* CollectCommon = "collect_common";
    static constexpr const char* CollectMoney = "collect_money";
    static constexpr const char* Music = "music";

    // Loads the sound catalogue; once, at start-up.
    static void Initialize();
    // An effect at volume 1, not looped.
    static void PlayFx(std::string_view name);
    static void PlayMusic(std::string_view name, float volume, bool loop);
};

} // namespace Plushko
