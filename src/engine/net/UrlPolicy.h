#pragma once
// Which addresses the program may talk to: https anywhere, plain http only to the loopback host
// (local servers of tests and developers), nothing else. Parsed the way libcurl parses it, so the
// host checked is the host contacted.
#include <string>

namespace Engine::UrlPolicy {

// True for https, and for http whose host is 127.x.x.x, [::1] or localhost. `why` says what is wrong.
bool IsAllowed(const std::string& url, std::string* why = nullptr);
// The host part of `url` as libcurl reads it, empty when it cannot be parsed.
std::string Host(const std::string& url);
bool IsLoopbackHost(const std::string& host);

} // namespace Engine::UrlPolicy
