#pragma once
// The platform SDKs answer on a later frame, on the main thread, as a device's would: a callback
// posted here runs at the start of the next frame of the current runtime (at once without one).
#include <functional>

namespace Sdk::MainThread {

void Post(std::function<void()> callback);
// Runs what is due now (the frame start calls it; tests without frames may too).
void RunPending();

} // namespace Sdk::MainThread
