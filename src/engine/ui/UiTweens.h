#pragma once
// Tweens for UI objects: opacity of canvas groups and graphics, colours, fill amounts and anchored
// positions. Each is linked to the widget's object and dies with it.
#include "engine/tween/Tween.h"

namespace Engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

namespace Tweens {

Tween Fade(CanvasGroup* group, float endAlpha, float duration);
// The alpha of an image's, text's or raw image's colour.
Tween Fade(Graphic* graphic, float endAlpha, float duration);
Tween ColorTo(Graphic* graphic, Color end, float duration);
Tween FillAmount(Image* image, float end, float duration);
Tween AnchorPos(RectTransform* rect, Vector2 end, float duration);
Tween AnchorPosX(RectTransform* rect, float end, float duration);
Tween AnchorPosY(RectTransform* rect, float end, float duration);
// Along a quadratic curve from where the rect stands when the tween starts to `end`, bending
// towards `control` (a flying coin); the ease runs along the curve.
Tween AnchorPosCurve(RectTransform* rect, Vector2 control, Vector2 end, float duration);
Tween SizeDelta(RectTransform* rect, Vector2 end, float duration);

} // namespace Tweens
} // namespace Engine
