/*
 * Throws confetti from a pool of UI images. Play spawns a burst and, when looping, starts a stream
 * that Update feeds; Update also moves, fades and retires the pieces. A retired piece is hidden
 * and reused, and _alive counts those in flight so that an idle Update can return early.
 */
#include "ui/UiConfetti.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Plushko {

using Engine::Vector2;

void UiConfetti::Play() {
    _playing = _loop;
    _carry = 0;
    for (int i = 0; i < _burst; ++i)
        Spawn();
}

// Ends only the stream; pieces in flight live out their time.
void UiConfetti::Stop() {
    _playing = false;
}

void UiConfetti::Prewarm() {
    // A stream keeps a lifetime's worth of pieces up, and a frame's worth more until the oldest fall.
    constexpr float LongFrame = 0.1f;
    // At a rate of 15 and a lifetime of 2 this is ceil(31.5) + 1 = 33 pieces.
    const int stream = _loop ? static_cast<int>(std::ceil(_rate * (_lifetime + LongFrame))) + 1 : 0;
    const size_t wanted = static_cast<size_t>(std::max(0, _burst) + std::max(0, stream));
    _pieces.reserve(wanted);
    while (_pieces.size() < wanted)
        AddPiece().image->GetGameObject()->SetActive(false);
}

UiConfetti::Piece& UiConfetti::AddPiece() {
    // Growing the vector may move every piece, so a Piece reference or pointer lasts only until
    // the next AddPiece.
    Piece& piece = _pieces.emplace_back();
    auto* go = Engine::CreateUiObject(GetGameObject()->GetScene(), "Piece", GetTransform());
    piece.image = go->AddComponent<Engine::Image>();
    piece.image->SetRaycastTarget(false);
    piece.rect = Engine::RectTransform::Of(go);
    piece.rect->SetSizeDelta(_pieceSize);
    return piece;
}

void UiConfetti::Spawn() {
    Piece* slot = nullptr;
    for (auto& p : _pieces)
        if (!p.alive) {
            slot = &p;
            break;
        }
    if (!slot) slot = &AddPiece();
    auto* rect = Engine::RectTransform::Of(GetGameObject());
    const Vector2 size = rect->Size();
    slot->position = {Engine::Random::Range(-size.x * 0.5f, size.x * 0.5f),
                      Engine::Random::Range(-size.y * 0.5f, size.y * 0.5f)};
    // 90 degrees is straight up, as gravity lowers velocity.y.
    const float angle =
        (90.f + Engine::Random::Range(-_spreadDegrees, _spreadDegrees)) * Engine::Mathf::Deg2Rad;
    const float speed = Engine::Random::Range(_speedMin, _speedMax);
    slot->velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    slot->spin = Engine::Random::Range(-540.f, 540.f);
    slot->age = 0;
    slot->alive = true;
    ++_alive;
    if (!_colors.empty())
        slot->image->SetColor(
            _colors[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(_colors.size())))]);
    slot->image->GetGameObject()->SetActive(true);
}

void UiConfetti::Update() {
    const float dt = Engine::Time::DeltaTime();
    if (_playing) {
        // The fraction carries over: a rate of 30 with frames of 0.05 s adds 1.5, so one piece
        // spawns now and two next frame.
        _carry += _rate * dt;
        while (_carry >= 1) {
            Spawn();
            _carry -= 1;
        }
    }
    if (_alive == 0) return;
    // Every piece lies in this object's rect: found once, not by each piece walking up to the canvas.
    const Engine::Rect area = Engine::RectTransform::Of(GetGameObject())->GetRect();
    for (auto& p : _pieces) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= _lifetime) {
            p.alive = false;
            --_alive;
            p.image->GetGameObject()->SetActive(false);
            continue;
        }
        p.velocity.y -= _gravity * dt;
        // The cap makes a long frame stop the piece instead of reversing it.
        p.velocity = p.velocity * (1.f - std::min(1.f, 1.2f * dt));
        p.position = p.position + p.velocity * dt;
        p.rect->SetAnchoredPositionIn(p.position, area);
        auto* t = p.image->GetTransform();
        auto euler = t->LocalEulerAngles();
        t->SetLocalEulerAngles({0, 0, euler.z + p.spin * dt});
        // Tumbling: the piece narrows and widens as it turns.
        const float flip = std::fabs(std::cos(p.age * 7.f + p.spin));
        t->SetLocalScale({0.25f + 0.75f * flip, 1, 1});
        // Fades over the last third of a second: with 0.1 s left, alpha is 0.3.
        const float fade = std::min(1.f, (_lifetime - p.age) * 3.f);
        p.image->SetColor(p.image->GetColor().WithAlpha(fade));
    }
}

// Unlike Stop, this hides the flying pieces at once and zeroes the count to match.
void UiConfetti::OnDisable() {
    _playing = false;
    _alive = 0;
    for (auto& p : _pieces) {
        if (!p.alive) continue;
        p.alive = false;
        if (p.image) p.image->GetGameObject()->SetActive(false);
    }
}

} // namespace Plushko
