#pragma once
// The runtime's network switch (the driver sets it from the options before the runtime starts). Off, every
// web request fails at once as "no connection" without touching the network, so a run nobody pointed at a
// server never waits on one.
namespace Engine::Network {

bool Enabled();
void SetEnabled(bool enabled);

} // namespace Engine::Network
