#pragma once
// A polyline of world points (two by default) drawn as flat strips facing the camera.
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace Engine {

class Texture;

class LineRenderer : public Renderer {
public:
    LineRenderer() : _positions(2) {}

    void SetPositionCount(int count) { _positions.resize(static_cast<size_t>(std::max(0, count))); }
    int PositionCount() const { return static_cast<int>(_positions.size()); }
    // Indices outside the list are ignored (reads answer the origin).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { _positions = std::move(positions); }

    void SetWidth(float width) { _startWidth = _endWidth = width; }
    void SetStartWidth(float w) { _startWidth = w; }
    void SetEndWidth(float w) { _endWidth = w; }
    float StartWidth() const { return _startWidth; }
    float EndWidth() const { return _endWidth; }

    void SetColor(Color c) { _startColor = _endColor = c; }
    void SetStartColor(Color c) { _startColor = c; }
    void SetEndColor(Color c) { _endColor = c; }
    Color StartColor() const { return _startColor; }
    Color EndColor() const { return _endColor; }

    // World points by default; with false the points are in the object's local space.
    void SetUseWorldSpace(bool world) { _useWorldSpace = world; }
    bool UseWorldSpace() const { return _useWorldSpace; }

    void SetTexture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }

    void Submit(const Camera& camera, DrawList& out) override;

private:
    std::vector<Vector3> _positions;
    std::vector<Vector3> _worldPoints; // scratch of Submit
    float _startWidth = 0.1f;
    float _endWidth = 0.1f;
    Color _startColor = Color::White();
    Color _endColor = Color::White();
    bool _useWorldSpace = true;
    std::shared_ptr<Texture> _texture;
};

} // namespace Engine
