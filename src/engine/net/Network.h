#pragma once
// The process-wide network switch. Off, every web request fails at once as "no connection" without
// touching the network, so a run nobody pointed at a server never waits on one.
namespace Engine::Network {

bool Enabled();
void SetEnabled(bool enabled);

} // namespace Engine::Network
