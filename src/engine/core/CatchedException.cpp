/*
 * Builds the log text for a caught exception from the place, the type name and what(), and carries
 * over what an earlier wrap gathered.
 */
#include "engine/core/CatchedException.h"

#include "engine/core/Log.h"

namespace Engine {

std::string CatchedException::ShortTypeName(const std::exception& e) {
    return Debug::ShortTypeName(e);
}

CatchedException::CatchedException(std::string_view prefix, const std::exception& e)
    : _message(std::string(prefix) + " " + ShortTypeName(e) + " - " + e.what()) {
    if (auto* inner = dynamic_cast<const CatchedException*>(&e)) {
        _stackTrace = inner->_stackTrace;
        _source = inner->_source;
        _data = inner->_data;
    }
    // Each wrap adds one marker after the copied trace, so an exception wrapped twice ends with
    // two.
    _stackTrace += "\n^^^";
}

void CatchedException::Log(const std::exception& e, std::string_view prefix) {
    Debug::LogException(CatchedException(prefix, e));
}

void CatchedException::LogCurrent(std::string_view prefix) {
    try {
        // Rethrows the exception in flight to learn its type; with none in flight this ends the
        // program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        Log(e, prefix);
    } catch (...) {
        Debug::LogExceptionText(std::string(prefix) + " a non-standard exception was thrown");
    }
}

} // namespace Engine
