// The bounded reader every outside file goes through: any bytes give a tree or a one-line error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/save/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    std::string error;
    Engine::JsonReader::ParseFailure failure;
    if (Engine::JsonReader::Parse(text, doc, error, {}, &failure)) {
        // What was read can be written and read again to the same tree.
        nlohmann::json again;
        if (!Engine::JsonReader::Parse(doc.dump(), again, error) || again != doc) std::abort();
    } else if (error.empty() || error.find('\n') != std::string::npos || !doc.is_null()) {
        std::abort();
    }
    return 0;
}
