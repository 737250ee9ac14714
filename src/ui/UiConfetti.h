#pragma once
// Confetti on the UI: small coloured pieces thrown up from the object's rect that tumble and fall.
// Plays as a stream until stopped, or once as a burst.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class Image;
class RectTransform;
} // namespace Engine

namespace Plushko {

class UiConfetti : public Engine::Component {
public:
    // Set by the scene builder.
    float _rate = 60;      // pieces per second while streaming
    int _burst = 0;        // pieces thrown at once when playing starts
    bool _loop = true;     // stream until stopped
    float _speedMin = 900; // canvas units per second
    float _speedMax = 1500;
    float _spreadDegrees = 35;
    float _gravity = 1800;
    float _lifetime = 2.2f;
    Engine::Vector2 _pieceSize{22, 34};
    std::vector<Engine::Color> _colors;

    void Play();
    void Stop();
    // Makes, hidden, every piece one play keeps in the air at once, so that playing creates none.
    // The scene builder calls it once the values above are set.
    void Prewarm();
    bool IsPlaying() const { return _playing; }

    void Update() override;
    void OnDisable() override;

private:
    struct Piece {
        Engine::Image* image = nullptr;
        Engine::RectTransform* rect = nullptr;
        Engine::Vector2 position;
        Engine::Vector2 velocity;
        float spin = 0;
        float age = 0;
        bool alive = false;
    };
    void Spawn();
    Piece& AddPiece();

    std::vector<Piece> _pieces;
    int _alive = 0; // pieces in flight: the pool keeps its peak, a quiet frame walks none of it
    bool _playing = false;
    float _carry = 0;
};

} // namespace Plushko
