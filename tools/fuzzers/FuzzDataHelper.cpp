// The cloud slot's list of strings: any bytes are a list that writes back to the same bytes, or an error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/DataHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto list = VelvetineCore::DataHelper::ReadStringList({data, size}, &error);
    if (!list) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto bytes = VelvetineCore::DataHelper::WriteStringList(*list);
    if (bytes.size() != size || !std::equal(bytes.begin(), bytes.end(), data)) std::abort();
    return 0;
}
