#pragma once
// System libraries opened on first use, so a run that never needs one does not map it (and the
// libraries it pulls in) at start. Every place that opens a library goes through `OnFirstUse`.
#include <mutex>
#include <string>
#include <vector>

namespace Engine::SharedLibrary {

// The address of one entry point, or null when the library lacks it.
void* Find(void* handle, const char* symbol);

template <typename Function> bool Bind(void* handle, Function& slot, const char* symbol) {
    slot = reinterpret_cast<Function>(Find(handle, symbol));
    return slot != nullptr;
}

// Tries `paths` in order and keeps the first that opens and of which `bind` finds every entry
// point (a library lacking one is closed again and counts as missing). Null with `error` saying
// why each failed ("the <what> library cannot be loaded: ...").
void* OpenFirst(const std::vector<std::string>& paths, const char* what,
                bool (*bind)(void* handle, void* table), void* table, std::string& error);

// A library of entry points opened once for the process, at the first `Get`. `Table` holds the
// entry points and binds them in `bool BindAll(void* handle)`. The places to look are a library
// name for the loader to find, or a function that lists paths (asked once, at the first use).
template <typename Table> class OnFirstUse {
public:
    using Places = std::vector<std::string> (*)();
    OnFirstUse(const char* name, const char* what) : _name(name), _what(what) {}
    OnFirstUse(Places places, const char* what) : _places(places), _what(what) {}

    // The bound entry points, or null when the library is missing (`Error` says why).
    const Table* Get() {
        std::call_once(_once, [this] {
            std::vector<std::string> paths = _places ? _places() : std::vector<std::string>{_name};
            Table found{};
            const auto bind = [](void* handle, void* table) {
                return static_cast<Table*>(table)->BindAll(handle);
            };
            if (OpenFirst(paths, _what, bind, &found, _error)) {
                _table = found;
                _ok = true;
            }
        });
        return _ok ? &_table : nullptr;
    }
    const std::string& Error() {
        Get();
        return _error;
    }

private:
    const char* _name = nullptr;
    Places _places = nullptr;
    const char* _what;
    std::once_flag _once;
    Table _table{};
    bool _ok = false;
    std::string _error;
};

} // namespace Engine::SharedLibrary
