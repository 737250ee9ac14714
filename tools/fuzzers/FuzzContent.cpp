// The content file: any bytes are accepted content or a list of errors, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scene/ContentLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto result = Plushko::ContentLoader::Parse({reinterpret_cast<const char*>(data), size}, "fuzz.json");
    if (result.config.has_value() == !result.errors.empty()) std::abort();
    for (const auto& error : result.errors)
        if (error.message.empty()) std::abort();
    return 0;
}
