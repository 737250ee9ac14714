#include "engine/save/JsonReader.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/save/SaveIo.h"

namespace Engine::JsonReader {
namespace fs = std::filesystem;
namespace {
using json = nlohmann::json;

// A key as it appears in a path: plain names as they are, anything else quoted and escaped, so an
// error stays one line whatever the key holds.
std::string PathKey(const std::string& key) {
    const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
    return plain ? key : json(key).dump(-1, ' ', true, json::error_handler_t::replace);
}

// Builds the tree in one pass like the library's own builder, but refuses nesting beyond the limit
// before the deep value exists. The parser itself keeps its state on the heap.
class TreeBuilder {
public:
    TreeBuilder(json& root, size_t maxDepth, ParseFailure& failure)
        : _root(root), _maxDepth(maxDepth), _failure(failure) {}

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool v) { return Put(v) != nullptr; }
    bool number_integer(json::number_integer_t v) { return Put(v) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v) != nullptr; }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v) != nullptr; }
    bool string(json::string_t& v) { return Put(std::move(v)) != nullptr; }
    bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return Open(json::value_t::object); }
    bool key(json::string_t& k) {
        _slot = &(*_stack.back())[k];
        return true;
    }
    bool end_object() {
        _stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(json::value_t::array); }
    bool end_array() {
        _stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const json::exception& e) {
        // The library's text repeats the position; keep only its reason.
        std::string what = e.what();
        if (auto colon = what.find("; last read"); colon != std::string::npos) what.erase(colon);
        if (auto bracket = what.find("] "); bracket != std::string::npos) what.erase(0, bracket + 2);
        _failure.byte = position;
        _failure.reason = what;
        _failure.where = Where();
        return false;
    }

private:
    template <typename V> json* Put(V&& v) {
        if (_stack.empty()) {
            _root = json(std::forward<V>(v));
            return &_root;
        }
        json& top = *_stack.back();
        if (top.is_array()) {
            top.emplace_back(std::forward<V>(v));
            return &top.back();
        }
        json* placed = _slot;
        *placed = json(std::forward<V>(v));
        _slot = nullptr;
        return placed;
    }
    bool Open(json::value_t kind) {
        if (_stack.size() >= _maxDepth) {
            _failure.reason = "values are nested more than " + std::to_string(_maxDepth) + " deep";
            _failure.where = Where();
            return false;
        }
        _stack.push_back(Put(kind));
        return true;
    }
    // The path of the value being read, worked out only when reading stops.
    std::string Where() const {
        // Deep paths are cut: the first levels say where, the rest only repeats.
        constexpr size_t MaxLevels = 12;
        std::string path;
        for (size_t level = 0; level < _stack.size(); ++level) {
            if (level == MaxLevels) {
                path += "...";
                break;
            }
            const json& container = *_stack[level];
            const bool inner = level + 1 == _stack.size();
            if (container.is_array()) {
                // An outer array holds the value being read as its last element; the innermost
                // one was about to get its next.
                const size_t index = inner ? container.size() : container.size() - 1;
                // Appended piece by piece: GCC 12 misreads the chained form (-Wrestrict).
                path.push_back('[');
                path.append(std::to_string(index));
                path.push_back(']');
                continue;
            }
            const json* target = inner ? _slot : _stack[level + 1];
            for (auto it = container.begin(); target && it != container.end(); ++it)
                if (&it.value() == target) {
                    if (!path.empty()) path += '.';
                    path += PathKey(it.key());
                    break;
                }
        }
        return path;
    }

    json& _root;
    size_t _maxDepth;
    ParseFailure& _failure;
    std::vector<json*> _stack;
    json* _slot = nullptr;
};

std::string Named(const fs::path& path) {
    std::string text(1, '\'');
    text.append(path.native()).push_back('\'');
    return text;
}
} // namespace

bool Parse(std::string_view text, json& out, std::string& error, const Limits& limits,
           ParseFailure* failure) {
    out = nullptr;
    ParseFailure stop;
    json root;
    bool ok = false;
    const size_t nul = text.find('\0');
    if (text.size() > limits.maxBytes) {
        stop.reason = "the text is larger than " + std::to_string(limits.maxBytes) + " bytes";
    } else if (nul != std::string_view::npos) {
        // The library reads a NUL byte as the end of the text, so "123\0..." would pass as 123. No
        // JSON text holds one (inside a string it must be escaped).
        stop.byte = nul + 1;
        stop.reason = "a NUL byte";
    } else {
        try {
            TreeBuilder builder(root, limits.maxDepth, stop);
            ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true);
        } catch (const std::exception& e) { // only allocation failure is left to throw
            stop.reason = e.what();
            ok = false;
        }
    }
    if (ok) {
        out = std::move(root);
        return true;
    }
    if (stop.reason.empty()) stop.reason = "not valid JSON";
    error = stop.reason;
    if (stop.byte > 0) error = "not valid JSON at byte " + std::to_string(stop.byte) + ": " + error;
    if (!stop.where.empty()) error += " (in " + stop.where + ")";
    if (failure) *failure = std::move(stop);
    return false;
}

TextStatus ReadText(const fs::path& path, std::string& out, std::string& error, size_t maxBytes) {
    switch (SaveIo::ReadAll(path, out, error, maxBytes)) {
    case SaveIo::ReadStatus::Ok:
        return TextStatus::Ok;
    case SaveIo::ReadStatus::Missing:
        return TextStatus::Missing;
    case SaveIo::ReadStatus::TooLarge:
        return TextStatus::TooLarge;
    case SaveIo::ReadStatus::NotRegular:
        return TextStatus::NotRegular;
    case SaveIo::ReadStatus::Failed:
        break;
    }
    return TextStatus::Failed;
}

FileResult ReadFile(const fs::path& path, const Limits& limits) {
    FileResult result;
    std::string text;
    std::string error;
    TextStatus status = ReadText(path, text, error, limits.maxBytes);
    if (status == TextStatus::Missing) return result;
    if (status == TextStatus::Ok && Parse(text, result.value, error, limits)) {
        result.status = FileStatus::Ok;
        return result;
    }
    result.status = FileStatus::Damaged;
    std::string asideError;
    result.keptAs = SaveIo::SetAside(path, {}, true, asideError);
    result.error = Named(path) + " cannot be read (" + error + "); " +
                   (result.keptAs ? "it is kept as " + Named(*result.keptAs)
                                  : "it could not be set aside (" + asideError + ") and is not written over");
    return result;
}

bool WriteFile(const fs::path& path, std::string_view text, std::string& error) {
    return SaveIo::WriteAtomically(path, text, {}, error);
}

} // namespace Engine::JsonReader
