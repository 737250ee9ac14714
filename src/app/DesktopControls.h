#pragma once
// The game's side of the keys and pads (the engine's KeyControls): when the field takes the keys'
// finger, how far it may steer, the sound switch, and the focus ring in the game's colours.
namespace Plushko::App {

// Called once the game scene is built; the answers look the scene up when asked, so they hold
// across in-process restarts.
void InstallGameControls();

} // namespace Plushko::App
