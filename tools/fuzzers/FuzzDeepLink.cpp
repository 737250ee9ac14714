// The --deep-link query: any text is key=value pairs with non-empty, distinct, UTF-8 keys, or an
// error with a reason.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/save/Utf8.h"
#include "sdk/attribution/Attribution.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto link = Sdk::Attribution::AttributionSdk::ParseQuery(query, error);
    if (!link) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (link->empty()) std::abort();
    for (const auto& [key, value] : *link)
        if (key.empty() || !Engine::IsValidUtf8(key) || !Engine::IsValidUtf8(value)) std::abort();
    return 0;
}
