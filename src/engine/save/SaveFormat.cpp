/*
 * Turns typed values into JSON entries and back, and reads a whole image so that damage costs only
 * what follows it. Encode and Decode work on one entry each and mirror one another: a value
 * written with a type name is read back strictly under that name. Parse runs the library's event
 * parser over an ImageReader and returns raw entries; it does not check their type or value, which
 * is left to Decode. Failures come back as a flag or an empty optional with a reason in the error
 * text.
 */
#include "engine/save/SaveFormat.h"

#include <cmath>
#include <limits>

#include "engine/core/Compat.h"
#include "engine/save/JsonReader.h"
#include "engine/save/SaveFile.h"
#include "engine/save/Utf8.h"

namespace Engine::SaveFormat {
namespace {
using json = nlohmann::json;

// JSON has no number for these three, and the library writes a non-finite number as null, so they
// travel as text. EncodeFloat and DecodeFloat must agree on the exact spelling.
constexpr const char* NaNText = "NaN";
constexpr const char* InfinityText = "Infinity";
constexpr const char* NegativeInfinityText = "-Infinity";
// Below the top-level object; the same bound as every other file the game reads.
constexpr size_t MaxNesting = JsonReader::DefaultMaxDepth;
// Doubles at or beyond this magnitude round to infinity as a float.
constexpr double FloatOverflowLimit = 3.4028235677973366e+38;

// A plain cast to double would drag the float's rounding into the file: 0.1f becomes
// 0.10000000149011612. Printing it as "0.1" and reading that as a double stores 0.1, which narrows
// to the same float again.
json EncodeFloat(float f) {
    if (std::isnan(f)) return NaNText;
    if (std::isinf(f)) return f > 0 ? InfinityText : NegativeInfinityText;
    // The shortest text that reads back as this float; the JSON writer keeps it short too, and
    // going through the nearest double loses nothing (a double holds more than twice the bits).
    char buffer[32];
    auto result = Chars::ToChars(buffer, buffer + sizeof buffer, f);
    double d = 0;
    // The buffer gets no terminating NUL, so the end pointer from the previous call marks where
    // the digits stop.
    Chars::FromChars(buffer, result.ptr, d);
    return d;
}

// Takes any JSON number, so an entry holding 3 reads as 3.0f. Text is accepted only in the three
// spellings that EncodeFloat writes.
std::optional<float> DecodeFloat(const json& v, std::string& error) {
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == NaNText) return std::numeric_limits<float>::quiet_NaN();
        if (s == InfinityText) return std::numeric_limits<float>::infinity();
        if (s == NegativeInfinityText) return -std::numeric_limits<float>::infinity();
        error = "a float given as text must be NaN, Infinity or -Infinity";
        return std::nullopt;
    }
    if (!v.is_number()) {
        error = "the value is not a number";
        return std::nullopt;
    }
    double d = v.get<double>();
    // The limit sits a little above the largest float, about 3.40282347e38. So 3.40282355e38 still
    // passes and rounds down to that largest float, while 3.5e38 is refused instead of turning
    // into infinity.
    if (!std::isfinite(d) || std::fabs(d) >= FloatOverflowLimit) {
        error = "the number is out of the range of a float";
        return std::nullopt;
    }
    return static_cast<float>(d);
}

// The parser reports non-negative integers as unsigned and negative ones as signed. For int32_t,
// 2147483648 takes the first branch, fails the comparison and ends as out of range; -5 takes the
// second. A number written as 1.0 is a float to the library and is refused as not an integer.
template <typename I> std::optional<I> DecodeInteger(const json& v, std::string& error) {
    // This test must come first, because is_number_integer() is also true for unsigned numbers.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(u);
    } else if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i >= std::numeric_limits<I>::min() && i <= std::numeric_limits<I>::max())
            return static_cast<I>(i);
    } else {
        error = "the value is not an integer";
        return std::nullopt;
    }
    error = "the integer is out of range";
    return std::nullopt;
}

// Builds the top-level entries as they complete, so that a parse that stops early still yields
// every entry read to its end. Containers are kept on a heap stack: deep nesting cannot overflow.
class ImageReader {
public:
    ParsedImage result;

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(json::number_integer_t v) { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
    bool string(json::string_t& v) { return Put(std::move(v)); }
    bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }
    // The outermost object is never pushed, only noted in _started. From then on an empty stack
    // means the reader is directly inside the top level.
    bool start_object(std::size_t) {
        if (!_started) {
            _started = true;
            return true;
        }
        if (_stack.size() >= MaxNesting) return TooDeep();
        _stack.emplace_back(json::object());
        // Both stacks grow and shrink together, so their last elements belong to the same
        // container. For an array the key is an unused blank.
        _keys.emplace_back();
        return true;
    }
    bool key(json::string_t& k) {
        (_stack.empty() ? _topKey : _keys.back()) = std::move(k);
        return true;
    }
    // With an empty stack this closes the top-level object, which has nothing to hand on.
    bool end_object() { return _stack.empty() ? true : Pop(); }
    bool start_array(std::size_t) {
        if (!_started) return WrongShape();
        if (_stack.size() >= MaxNesting) return TooDeep();
        _stack.emplace_back(json::array());
        _keys.emplace_back();
        return true;
    }
    // Needs no empty check: a top-level array is refused at its start, so the array being closed
    // is on the stack.
    bool end_array() { return Pop(); }
    bool parse_error(std::size_t position, const std::string&, const json::exception& e) {
        result.error = "parse error at byte " + std::to_string(position) + ": " + e.what();
        return false;
    }

private:
    bool TooDeep() {
        result.error = "values are nested more than " + std::to_string(MaxNesting) + " deep";
        return false;
    }
    bool WrongShape() {
        result.wrongShape = true;
        result.error = "the top level is not a JSON object";
        return false;
    }
    // A finished value goes to one of two places: the entry list when nothing is open, otherwise
    // the innermost open container. A repeated key at the top level gives two entries in file
    // order, while inside a nested object the later value replaces the earlier one.
    bool Put(json v) {
        if (!_started) return WrongShape();
        if (_stack.empty()) {
            result.entries.emplace_back(std::move(_topKey), std::move(v));
            return true;
        }
        json& top = _stack.back();
        if (top.is_object())
            top[_keys.back()] = std::move(v);
        else
            top.push_back(std::move(v));
        return true;
    }
    // Closing a container makes it a finished value of its parent. In
    // {"a":{"type":"int","value":5}} the inner brace empties the stack, so Put adds the entry "a".
    // If the text ends before that brace, the half-built object stays on the stack and never
    // reaches the entries.
    bool Pop() {
        json v = std::move(_stack.back());
        _stack.pop_back();
        _keys.pop_back();
        return Put(std::move(v));
    }
    bool _started = false;
    std::string _topKey;
    std::vector<json> _stack;
    std::vector<std::string> _keys;
};
} // namespace

// The cases follow the order of the alternatives in Value; reordering the variant without changing
// them would write wrong type names.
const char* TypeName(const Value& value) {
    switch (value.index()) {
    case 0:
        return SaveFile::BoolType;
    case 1:
        return SaveFile::IntType;
    case 2:
        return SaveFile::LongType;
    case 3:
        return SaveFile::FloatType;
    case 4:
        return SaveFile::StringType;
    case 5:
        return SaveFile::StringListType;
    default:
        return SaveFile::RecordMapType;
    }
}

json Encode(const Value& value) {
    json entry = json::object();
    entry["type"] = TypeName(value);
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Floats need their own path for NaN and the infinities, and a RecordMap is unwrapped
            // to its bare object; the other types convert to JSON directly.
            if constexpr (std::is_same_v<T, float>)
                entry["value"] = EncodeFloat(v);
            else if constexpr (std::is_same_v<T, RecordMap>)
                entry["value"] = v.records;
            else
                entry["value"] = v;
        },
        value);
    return entry;
}

// Each branch either returns a value or leaves its reason in the error text and falls through to
// the empty result at the end. Members other than "type" and "value" are ignored.
std::optional<Value> Decode(const json& entry, std::string& error) {
    if (!entry.is_object()) {
        error = "the entry is not an object with a type and a value";
        return std::nullopt;
    }
    auto type = entry.find("type");
    auto value = entry.find("value");
    if (type == entry.end() || !type->is_string() || value == entry.end()) {
        error = "the entry lacks its type or its value";
        return std::nullopt;
    }
    const auto& t = type->get_ref<const std::string&>();
    const json& v = *value;
    if (t == SaveFile::BoolType) {
        if (v.is_boolean()) return Value(v.get<bool>());
        error = "the value is not a bool";
    } else if (t == SaveFile::IntType) {
        if (auto i = DecodeInteger<int32_t>(v, error)) return Value(*i);
    } else if (t == SaveFile::LongType) {
        if (auto i = DecodeInteger<int64_t>(v, error)) return Value(*i);
    } else if (t == SaveFile::FloatType) {
        if (auto f = DecodeFloat(v, error)) return Value(*f);
    } else if (t == SaveFile::StringType) {
        if (v.is_string()) return Value(v.get<std::string>());
        error = "the value is not a string";
    } else if (t == SaveFile::StringListType) {
        if (v.is_array()) {
            std::vector<std::string> list;
            list.reserve(v.size());
            for (const auto& item : v) {
                if (!item.is_string()) {
                    error = "an item of the list is not a string";
                    return std::nullopt;
                }
                list.push_back(item.get<std::string>());
            }
            return Value(std::move(list));
        }
        error = "the value is not a list";
    } else if (t == SaveFile::RecordMapType) {
        if (v.is_object()) return Value(RecordMap{v});
        error = "the value is not an object of records";
    } else {
        error = "unknown type \"" + t + "\"";
    }
    return std::nullopt;
}

ParsedImage Parse(std::string_view text) {
    ImageReader reader;
    // The library would read a NUL byte as the end of the text; what precedes it is salvaged like any
    // text that stops early.
    const size_t nul = text.find('\0');
    // Without a NUL the position is npos, and substr then takes the whole text.
    const std::string_view head = text.substr(0, nul);
    bool ok = json::sax_parse(head.begin(), head.end(), &reader, json::input_format_t::json, true);
    // An error found before the NUL is kept, being the earlier one. For {"a":1} followed by a NUL
    // the head parses cleanly, yet the image is reported incomplete at byte 8, with entry "a"
    // still salvaged.
    if (nul != std::string_view::npos && reader.result.error.empty()) {
        ok = false;
        reader.result.error = "parse error at byte " + std::to_string(nul + 1) + ": a NUL byte";
    }
    reader.result.complete = ok && !reader.result.wrongShape;
    if (!ok && reader.result.error.empty()) reader.result.error = "the text is not a JSON object";
    // A member of a local object is not moved implicitly on return; without std::move the entries
    // would be copied.
    return std::move(reader.result);
}

bool IsValidUtf8(std::string_view s) {
    // The qualification matters: an unqualified call would find this function itself and recurse
    // without end.
    return Engine::IsValidUtf8(s);
}

// Checks object keys as well as string values at every depth; numbers, booleans and null pass as
// they are. The pending pointers stay valid because the tree is not changed during the walk.
bool IsValidUtf8Json(const json& value) {
    // Iterative, so hostile nesting cannot exhaust the stack.
    std::vector<const json*> pending{&value};
    while (!pending.empty()) {
        const json* v = pending.back();
        pending.pop_back();
        if (v->is_string()) {
            if (!IsValidUtf8(v->get_ref<const std::string&>())) return false;
        } else if (v->is_object()) {
            for (auto it = v->begin(); it != v->end(); ++it) {
                if (!IsValidUtf8(std::string_view(it.key()))) return false;
                pending.push_back(&it.value());
            }
        } else if (v->is_array()) {
            for (const auto& item : *v)
                pending.push_back(&item);
        }
    }
    return true;
}

} // namespace Engine::SaveFormat
