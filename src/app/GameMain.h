#pragma once
// The whole program behind main(): parse, boot, run a driver, quit gracefully, write outputs.
namespace Plushko::App {
int GameMain(int argc, const char* const* argv);
} // namespace Plushko::App
