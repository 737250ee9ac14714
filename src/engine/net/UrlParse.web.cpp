// In a page the browser's fetch reads the address, so the browser's URL parser splits it here.
#include "engine/net/UrlParse.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

namespace Engine::UrlPolicy {
namespace {
// "scheme\nhost" from the page's URL parser, or empty when it refuses the text.
std::string SplitInPage(const std::string& url) {
    auto* text = reinterpret_cast<char*>(static_cast<uintptr_t>(EM_ASM_INT(
        {
            var out = "";
            try {
                var parsed = new URL(UTF8ToString($0));
                out = parsed.protocol.replace(/
                                              : $ /, "")
                          .toLowerCase() +
                      "\n" + parsed.hostname.toLowerCase();
            } catch (e) {
            }
            var size = lengthBytesUTF8(out) + 1;
            var buffer = _malloc(size);
            stringToUTF8(out, buffer, size);
            return buffer;
        },
        url.c_str())));
    std::string split = text ? text : "";
    std::free(text);
    return split;
}
} // namespace

Parsed Parse(const std::string& url) {
    Parsed parsed;
    const std::string split = SplitInPage(url);
    const size_t cut = split.find('\n');
    if (cut == std::string::npos) return parsed;
    parsed.scheme = split.substr(0, cut);
    parsed.host = split.substr(cut + 1);
    parsed.ok = !parsed.host.empty();
    return parsed;
}

} // namespace Engine::UrlPolicy
