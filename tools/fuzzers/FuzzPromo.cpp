// The promotion file: any bytes are a list of app records that writes and reads back the same, or an error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "promo/JsonHelper.h"
#include "promo/WebAppAdInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using VelvetineCore::JsonHelper;
    using VelvetineCore::WebAppAdInfo;
    std::string error;
    auto records = JsonHelper::FromJson<WebAppAdInfo>({reinterpret_cast<const char*>(data), size}, &error);
    if (!records) {
        if (error.empty()) std::abort();
        return 0;
    }
    auto again = JsonHelper::FromJson<WebAppAdInfo>(JsonHelper::ToJson(*records), &error);
    if (!again || again->size() != records->size()) std::abort();
    return 0;
}
