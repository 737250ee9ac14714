#include "engine/core/ExternalOpener.h"

#include <emscripten.h>

namespace Engine::ExternalOpener {

bool Open(const std::string& url) {
    // A new tab that cannot reach back into the game's page. "market:" links have no browser handler
    // and are refused by the browser, not here.
    return EM_ASM_INT(
               {
                   try {
                       window.open(UTF8ToString($0), "_blank", "noopener,noreferrer");
                       return 1;
                   } catch (e) {
                       return 0;
                   }
               },
               url.c_str()) != 0;
}

} // namespace Engine::ExternalOpener
