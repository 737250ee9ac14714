#pragma once
// A value that calls its listeners on every write (also when the value does not change). The value
// is stored before any listener runs. Held by reference (shared_ptr) so owner and views share it.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Compat.h"
#include "engine/core/Event.h"

namespace Plushko {

template <typename T> class BindingValue {
public:
    BindingValue() = default;
    BindingValue(const BindingValue&) = delete;
    BindingValue& operator=(const BindingValue&) = delete;
    virtual ~BindingValue() = default;

    Engine::Event<T> ValueChanged;

    const T& Value() const { return _value; }
    void SetValue(T value) {
        _value = std::move(value);
        if (ValueChanged.HasSubscribers()) ValueChanged.Invoke(_value);
    }
    operator const T&() const { return _value; }

    std::string ToString() const {
        if constexpr (std::is_same_v<T, std::string>) {
            return _value;
        } else {
            char buffer[64];
            auto result = Engine::Chars::ToChars(buffer, buffer + sizeof buffer, _value);
            return std::string(buffer, result.ptr);
        }
    }

private:
    T _value{};
};

class BindingInt : public BindingValue<int32_t> {};
class BindingFloat : public BindingValue<float> {};
class BindingLong : public BindingValue<int64_t> {};
// No text reads as the empty string.
class BindingString : public BindingValue<std::string> {};

} // namespace Plushko
