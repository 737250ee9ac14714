/*
 * Reads and writes one flag, on by default, kept in the state Runtime holds for NetworkState.
 */
#include "engine/net/Network.h"

#include "engine/core/Runtime.h"

namespace Engine::Network {
namespace {
struct NetworkState : RuntimeState {
    bool enabled = true;
};
} // namespace

bool Enabled() {
    return Runtime::State<NetworkState>().enabled;
}
void SetEnabled(bool value) {
    Runtime::State<NetworkState>().enabled = value;
}

} // namespace Engine::Network
