/*
 * Builds the message of a wrapped exception from prefix, short type name and original text, as in
 * "Audio On Stop runtime_error - x", and carries over the trace, source and data of one already
 * wrapped.
 */
#include "audio/CatchedException.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace Velvetine::Audio {

std::string CatchedException::ShortTypeName(const std::exception& e) {
    int status = 0;
    char* raw = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : typeid(e).name();
    std::free(raw);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

CatchedException::CatchedException(std::string_view prefix, const std::exception& e)
    : _message(std::string(prefix) + " " + ShortTypeName(e) + " - " + e.what()) {
    if (auto* inner = dynamic_cast<const CatchedException*>(&e)) {
        _stackTrace = inner->_stackTrace;
        _source = inner->_source;
        _data = inner->_data;
    }
    // Each wrapping adds one marker line, so an exception wrapped twice shows two.
    _stackTrace += "\n^^^";
}

} // namespace Velvetine::Audio
