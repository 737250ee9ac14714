#pragma once
// A sprite or a flat colour filling its rect: plain, nine-sliced (corners kept, edges and centre
// stretched) or partly filled (horizontal, vertical, or radial from the top, as timers and rings).
#include <memory>

#include "engine/ui/Graphic.h"

namespace Engine {

class Sprite;

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
public:
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }

    void SetType(ImageType type) { _type = type; }
    ImageType Type() const { return _type; }

    // Choosing a method other than None makes the image a filled one.
    void SetFillMethod(FillMethod method);
    FillMethod GetFillMethod() const { return _fillMethod; }
    // Clamped to [0, 1].
    void SetFillAmount(float amount);
    float FillAmount() const { return _fillAmount; }
    // Radial: the sweep from the top runs clockwise (default) or counter-clockwise.
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    bool FillClockwise() const { return _fillClockwise; }
    // Horizontal/vertical: fill from the right/top instead of the left/bottom.
    void SetFillFromEnd(bool fromEnd) { _fillFromEnd = fromEnd; }
    bool FillFromEnd() const { return _fillFromEnd; }

    // Nine-slice borders in sprite pixels (left, bottom, right, top), drawn at `canvasUnitsPerPixel`.
    void SetSliceBorder(float left, float bottom, float right, float top);
    void SetSliceScale(float canvasUnitsPerPixel) { _sliceScale = canvasUnitsPerPixel; }

    // Fits the sprite inside the rect at its own aspect instead of stretching it.
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }
    bool PreserveAspect() const { return _preserveAspect; }
    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    void Populate(const UiDrawContext& context) override;

private:
    Rect DrawRect(const Rect& rect) const;
    void PopulateSliced(const UiDrawContext& context, Color color);

    std::shared_ptr<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::None;
    float _fillAmount = 1;
    bool _fillClockwise = true;
    bool _fillFromEnd = false;
    float _border[4] = {0, 0, 0, 0};
    float _sliceScale = 1;
    bool _preserveAspect = false;
};

} // namespace Engine
