/*
 * A single Yoyo tween begun in Start carries the object from +x to -x in 3 seconds and back at an
 * even speed.
 */
#include "core/ClawHolder.h"

#include "core/GetScreenBorder.h"
#include "core/TransformExtension.h"
#include "engine/tween/Tween.h"

namespace Plushko {

void ClawHolder::Start() {
    const float x = _halfRange > 0 ? _halfRange : GetScreenBorder::GetScreenBorderAt(0) - 1.5f;
    TransformExtension::SetLocalPositionX(GetTransform(), x);
    Engine::Tweens::LocalMoveX(GetTransform(), -x, 3)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

} // namespace Plushko
