#pragma once
// Marks a class-wide function to run when the game loads. C++ has no attributes read at run time,
// so this is a tag a registration can name; nothing in the program carries it.
#include <typeindex>

namespace Velvetine::Audio {

struct AwakeStaticAttribute {
    static void Done(std::type_index /*target*/) {}
};

} // namespace Velvetine::Audio
