#pragma once
// Hands a checked link (http, https or market; no control characters) to whatever shows it outside
// the game: the desktop's opener, or a new browser tab.
#include <string>

namespace Engine::ExternalOpener {
bool Open(const std::string& url);
} // namespace Engine::ExternalOpener
