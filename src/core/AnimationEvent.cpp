/*
 * Runs the stored callback at an index; an empty slot is skipped like an index out of range, since
 * calling an empty std::function throws.
 */
#include "core/AnimationEvent.h"

namespace Plushko {

void AnimationEvent::CallEvent(int i) {
    if (i < 0 || static_cast<size_t>(i) >= _event.size() || !_event[static_cast<size_t>(i)]) return;
    _event[static_cast<size_t>(i)]();
}

} // namespace Plushko
