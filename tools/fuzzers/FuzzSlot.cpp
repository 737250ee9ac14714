// A saved game in the cloud folder: any bytes are a slot that encodes and decodes back the same, or an error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/gameservices/SlotFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace SlotFile = Sdk::GameServices::SlotFile;
    SlotFile::Content content;
    std::string error;
    if (!SlotFile::Decode({reinterpret_cast<const char*>(data), size}, content, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    SlotFile::Content again;
    if (!SlotFile::Decode(SlotFile::Encode("fuzz", content), again, error)) std::abort();
    if (again.version != content.version || again.data != content.data || again.modified != content.modified)
        std::abort();
    return 0;
}
