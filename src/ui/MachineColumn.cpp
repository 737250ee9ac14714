#include "ui/MachineColumn.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Plushko {

namespace {
void Place(Engine::RectTransform& rect, Engine::Vector2 min, Engine::Vector2 max, Engine::Vector2 pivot) {
    if (rect.AnchorMin() != min || rect.AnchorMax() != max) rect.SetAnchors(min, max);
    if (rect.Pivot() != pivot) rect.SetPivot(pivot);
}
void SetIfChanged(Engine::RectTransform& rect, Engine::Vector2 size, Engine::Vector2 position) {
    if (rect.SizeDelta() != size) rect.SetSizeDelta(size);
    if (rect.AnchoredPosition() != position) rect.SetAnchoredPosition(position);
}
} // namespace

void MachineColumn::Fit() {
    const Engine::Camera* camera = Engine::Camera::Main();
    Engine::RectTransform* column = _column.Get();
    if (!column) return;
    Engine::RectTransform* spotRect = _spot.Get();
    const bool spotShown = spotRect && spotRect->GetGameObject()->ActiveInHierarchy();
    {
        const Engine::Vector3 eye = camera ? camera->GetTransform()->Position() : Engine::Vector3{};
        const Engine::Transform* target = _spotTarget.Get();
        // A target riding the camera is read in the camera's space: no world matrix to build.
        const Engine::Vector3 seen = !spotShown || !target || !camera             ? Engine::Vector3{}
                                     : target->Parent() == camera->GetTransform() ? target->LocalPosition()
                                                                                  : target->Position() - eye;
        const std::array<float, 9> key{static_cast<float>(Engine::Screen::Width()),
                                       static_cast<float>(Engine::Screen::Height()),
                                       camera ? camera->FieldOfView() : 0.f,
                                       eye.x,
                                       eye.z,
                                       seen.x,
                                       seen.y,
                                       seen.z,
                                       spotShown ? 1.f : 0.f};
        if (_fitted == key) return;
        _fitted = key;
    }
    const float s = Engine::Canvas::ScaleFactor();
    const Engine::Vector2 canvas = Engine::Canvas::Size();
    // Without a world (screens on their own) the column is the whole canvas.
    float left = 0, right = canvas.x;
    if (camera) {
        const Engine::Vector3 eye = camera->GetTransform()->Position();
        const float planeZ = eye.z + _machine.planeDistance;
        left = camera->WorldToScreenPoint({eye.x - _machine.innerHalfWidth, eye.y, planeZ}).x / s;
        right = camera->WorldToScreenPoint({eye.x + _machine.innerHalfWidth, eye.y, planeZ}).x / s;
    }
    const float width = std::max(1.f, right - left);
    const float room = std::clamp(_bannerRoom, 0.f, canvas.y * 0.5f);
    _scale = width / AuthoredWidth;
    _area = {left, room, width, canvas.y - room};

    // Only what changed is written: a write marks the screens' layout stale, and it is read every frame.
    Place(*column, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0});
    SetIfChanged(*column, {AuthoredWidth, _area.height / _scale},
                 {left + width * 0.5f - canvas.x * 0.5f, room - canvas.y * 0.5f});
    const Engine::Vector3 scale{_scale, _scale, 1};
    if (column->GetTransform()->LocalScale() != scale) column->GetTransform()->SetLocalScale(scale);

    if (Engine::RectTransform* banner = _banner.Get()) {
        // Under the column, and never narrower than the strip is laid out for (or the window): a
        // portrait phone's banner spans its width, a wide window's sits under the machine.
        Place(*banner, {0, 0}, {1, 0}, {0.5f, 0});
        const float half = std::max(width, std::min(AuthoredWidth, canvas.x)) * 0.5f;
        const float middle = std::clamp(left + width * 0.5f, half, canvas.x - half);
        const Engine::Vector2 min{middle - half, 0}, max{middle + half - canvas.x, _bannerHeight};
        if (banner->OffsetMin() != min || banner->OffsetMax() != max) banner->SetOffsets(min, max);
    }
    // The spot matters only while it shows (the claw moves about during a dive).
    if (Engine::RectTransform* spot = spotShown ? spotRect : nullptr)
        if (Engine::Transform* target = _spotTarget.Get(); target && camera) {
            const Engine::Vector3 at = camera->WorldToScreenPoint(target->Position());
            Place(*spot, {0.5f, 0}, {0.5f, 0}, spot->Pivot());
            const Engine::Vector2 position{(at.x / s - left) / _scale - AuthoredWidth * 0.5f,
                                           (at.y / s - room) / _scale};
            if (spot->AnchoredPosition() != position) spot->SetAnchoredPosition(position);
        }
}

} // namespace Plushko
