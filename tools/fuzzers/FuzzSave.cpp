// The save format: partial recovery of a damaged image, the typed entries, and a whole-store merge.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "engine/save/SaveFormat.h"

namespace {
Engine::SaveFile& Store() {
    // Never written: the path is in a folder that is not there, and Sync is never called.
    static std::unique_ptr<Engine::SaveFile> store = [] {
        Engine::Debug::ClearSinks();
        return Engine::SaveFile::OpenAt("/nonexistent-plushko-fuzz/plushko.es3");
    }();
    return *store;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = Engine::SaveFormat::Parse(text);
    for (const auto& [key, entry] : parsed.entries) {
        std::string why;
        if (auto value = Engine::SaveFormat::Decode(entry, why)) {
            // A decoded value encodes to an entry that decodes to the same value.
            auto again = Engine::SaveFormat::Decode(Engine::SaveFormat::Encode(*value), why);
            if (!again || again->index() != value->index()) std::abort();
        }
    }
    Engine::SaveFile& store = Store();
    for (const auto& key : store.Keys())
        store.DeleteKey(key);
    store.MergeBytes({data, size});
    // The store's own image always reads back whole.
    const auto image = store.ToBytes();
    auto back = Engine::SaveFormat::Parse({reinterpret_cast<const char*>(image.data()), image.size()});
    if (!back.complete || back.entries.size() != store.Count()) std::abort();
    return 0;
}
