#include "ui/MachineColumn.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Plushko {

void MachineColumn::Fit() {
    const Engine::Camera* camera = Engine::Camera::Main();
    Engine::RectTransform* column = _column.Get();
    if (!column) return;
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

    column->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    column->SetPivot({0.5f, 0});
    column->SetSizeDelta({AuthoredWidth, _area.height / _scale});
    column->SetAnchoredPosition({left + width * 0.5f - canvas.x * 0.5f, room - canvas.y * 0.5f});
    const Engine::Vector3 scale{_scale, _scale, 1};
    if (column->GetTransform()->LocalScale() != scale) column->GetTransform()->SetLocalScale(scale);

    if (Engine::RectTransform* banner = _banner.Get()) {
        banner->SetAnchors({0, 0}, {1, 0});
        banner->SetPivot({0.5f, 0});
        banner->SetOffsets({left, 0}, {right - canvas.x, _bannerHeight});
    }
    if (Engine::RectTransform* spot = _spot.Get())
        if (Engine::Transform* target = _spotTarget.Get(); target && camera) {
            const Engine::Vector3 at = camera->WorldToScreenPoint(target->Position());
            spot->SetAnchors({0.5f, 0}, {0.5f, 0});
            spot->SetAnchoredPosition(
                {(at.x / s - left) / _scale - AuthoredWidth * 0.5f, (at.y / s - room) / _scale});
        }
}

} // namespace Plushko
