// The browser has no shared objects to load: the media module is linked into the page and its
// entry point is called directly.
#include "engine/media/MediaBackend.h"

extern "C" const Engine::Media::Api* PlushkoMediaApi();

namespace Engine::Media {

const Api* Load(std::string* error) {
    const Api* api = PlushkoMediaApi();
    if (!api && error) *error = "the media module is not part of this page";
    return api;
}

} // namespace Engine::Media
