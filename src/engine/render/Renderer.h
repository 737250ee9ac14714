#pragma once
// Base of every world renderer: a sorting order and the one call that turns the component into draw
// commands for a camera. Live renderers list themselves, so collecting a frame visits only them.
#include "engine/core/LiveList.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList.h"

namespace Engine {

class Camera;

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    void SetSortingOrder(int order) { _sortingOrder = order; }
    int SortingOrder() const { return _sortingOrder; }

    // Appends this renderer's commands, already projected to the screen.
    virtual void Submit(const Camera& camera, DrawList& out) = 0;

    bool ReceivesUpdates() const override { return false; }

    // The active and enabled renderers of the process in creation order (the render system filters
    // by scene); inactive ones are not in it.
    static LiveList<Renderer>& Live();

protected:
    // Projects a flat world parallelogram (all corners at origin.z) into `cmd`'s geometry and sets its
    // depth and order. False when it is outside the camera's depth range or off screen.
    bool Project(const Camera& camera, Vector3 origin, Vector2 axisX, Vector2 axisY, DrawCommand& cmd) const;
    // The world parallelogram of the local rectangle [x0, x0 + w] x [y0, y0 + h] of this object.
    void WorldQuad(float x0, float y0, float w, float h, Vector3& origin, Vector2& axisX,
                   Vector2& axisY) const;

    void OnLiveChanged(bool live) override;

private:
    int _sortingOrder = 0;
};

} // namespace Engine
