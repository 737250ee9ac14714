#pragma once
// The one set-up of a libcurl GET that every transfer of the engine starts from (the frame's web
// requests and the workers' blocking fetch): http and https only, redirects followed but never from
// https down to plain http when asked, every encoding libcurl decodes, our user agent. Callers add
// their body sink, caps, progress callback and timeout.
#include <curl/curl.h>

#include <string>

namespace Engine {

void SetUpCurlGet(CURL* curl, const std::string& url, bool httpsRedirectsOnly, char* errorBuffer);

} // namespace Engine
