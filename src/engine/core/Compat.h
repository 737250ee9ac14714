#pragma once
// The few C++20 library pieces the browser's standard library (libc++ 13) lacks, behind one name on
// every platform so the callers never fork: the coroutine support types, and text conversion of
// floating-point numbers with the standard's exact output (integers pass straight through), and
// whether threads can run at all.
#include <charconv>
#include <concepts>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::Coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
} // namespace Engine::Coro
#else
#include <experimental/coroutine>
namespace Engine::Coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace Engine::Coro
#endif

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define PLUSHKO_STD_FLOAT_CHARCONV 1
#else
#define PLUSHKO_STD_FLOAT_CHARCONV 0
#endif

namespace Engine {
// A browser build without shared memory has std::thread, but a started thread never runs.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool PlatformHasThreads = false;
#else
inline constexpr bool PlatformHasThreads = true;
#endif
} // namespace Engine

namespace Engine::Chars {

// Written by hand from the C library's printf/strtod; always built so the desktop tests can hold it
// against the standard library's conversions.
namespace Portable {
std::to_chars_result ToChars(char* first, char* last, double value, bool isFloat);
std::to_chars_result ToCharsFixed(char* first, char* last, double value);
std::to_chars_result ToCharsScientific(char* first, char* last, double value, int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);
} // namespace Portable

// Shortest text that reads back as `value` (fixed or scientific, whichever is shorter).
template <typename T> std::to_chars_result ToChars(char* first, char* last, T value) {
    if constexpr (std::integral<T> || PLUSHKO_STD_FLOAT_CHARCONV) {
        return std::to_chars(first, last, value);
    } else {
        return Portable::ToChars(first, last, static_cast<double>(value), std::same_as<T, float>);
    }
}

// Shortest text that reads back as `value`, always in positional notation.
inline std::to_chars_result ToCharsFixed(char* first, char* last, double value) {
#if PLUSHKO_STD_FLOAT_CHARCONV
    return std::to_chars(first, last, value, std::chars_format::fixed);
#else
    return Portable::ToCharsFixed(first, last, value);
#endif
}

// "d.ddde+xx" with `precision` digits after the point.
inline std::to_chars_result ToCharsScientific(char* first, char* last, double value, int precision) {
#if PLUSHKO_STD_FLOAT_CHARCONV
    return std::to_chars(first, last, value, std::chars_format::scientific, precision);
#else
    return Portable::ToCharsScientific(first, last, value, precision);
#endif
}

// As std::from_chars: no leading space or '+', the longest valid prefix, `value` untouched on failure.
template <typename T> std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    if constexpr (std::integral<T> || PLUSHKO_STD_FLOAT_CHARCONV) {
        return std::from_chars(first, last, value);
    } else {
        return Portable::FromChars(first, last, value);
    }
}

} // namespace Engine::Chars
