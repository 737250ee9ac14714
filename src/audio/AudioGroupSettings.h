#pragma once
// The sound groups: their indexes and the settings each group is created with.
#include <cstdint>
#include <string>

namespace Velvetine::Audio {

enum class StreamGroup : int32_t { FX = 0, VOICE = 1, MUSIC = 2 };

struct AudioGroupSettings {
    static constexpr int FX = 0;
    static constexpr int VOICE = 1;
    static constexpr int MUSIC = 2;

    // "FX", "VOICE", "MUSIC", or "Id " and the index for any other.
    static std::string GetDefaultNameGroup(int index);

    bool isMusicLike = false;
    bool isSoloGroup = false;
    float volume_multiplier = 1;
};

// Marks an integer that holds a group index, so authoring tools can offer the groups by name. It has
// no behaviour at run time.
struct AudioGroupIndexAttribute {};

} // namespace Velvetine::Audio
