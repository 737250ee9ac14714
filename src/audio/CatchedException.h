#pragma once
// The framework's caught-exception wrapper; it lives in the engine so that every layer logs its
// catches the same way.
#include "engine/core/CatchedException.h"

namespace Velvetine::Audio {

using CatchedException = Engine::CatchedException;

} // namespace Velvetine::Audio
