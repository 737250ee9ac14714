// The remote-configuration document: any bytes are an object of string values or an error saying why.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "sdk/remoteconfig/RemoteConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> values;
    std::string why;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!Sdk::RemoteConfigService::ParseDocument(text, values, why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (size > Sdk::RemoteConfigService::MaxDocumentBytes) std::abort();
    return 0;
}
