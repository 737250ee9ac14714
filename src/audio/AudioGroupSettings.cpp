/*
 * Turns a group index into a readable name; an unknown index such as 7 gives "Id 7".
 */
#include "audio/AudioGroupSettings.h"

namespace Velvetine::Audio {

std::string AudioGroupSettings::GetDefaultNameGroup(int index) {
    switch (index) {
    case FX:
        return "FX";
    case VOICE:
        return "VOICE";
    case MUSIC:
        return "MUSIC";
    default:
        return "Id " + std::to_string(index);
    }
}

} // namespace Velvetine::Audio
