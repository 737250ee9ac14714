// A saved game's file in the cloud folder: any text decodes to a slot that encodes and decodes to the
// same content, or is refused with a reason; never more data than the file can hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/gameservices/SlotFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Sdk::GameServices;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SlotFile::Content content;
    std::string error;
    if (!SlotFile::Decode(text, content, error)) {
        if (error.empty() || !content.data.empty()) std::abort();
        return 0;
    }
    if (content.data.size() > size || content.data.size() > SlotFile::MaxDataBytes) std::abort();
    SlotFile::Content again;
    if (!SlotFile::Decode(SlotFile::Encode("slot", content), again, error)) std::abort();
    if (again.data != content.data || again.version != content.version || again.modified != content.modified)
        std::abort();
    return 0;
}
