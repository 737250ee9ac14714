/*
 * Holds one process-wide flag, on by default, and hands ProcessReset a function restoring that.
 */
#include "engine/net/Network.h"

#include "engine/core/Application.h"

namespace Engine::Network {
namespace {
bool enabled = true;
ProcessReset reset([] { enabled = true; });
} // namespace

bool Enabled() {
    return enabled;
}
void SetEnabled(bool value) {
    enabled = value;
}

} // namespace Engine::Network
