/*
 * Answers one status change, a toy going from moving to catched, with one of two sets of effects
 * chosen by the toy's type: bursts and a claw squash, or a frame punch and an edge flash. The
 * squash, punch and flash are each held in a member, so a new one first ends the one still
 * running. Bursts and bands are switched on when they fire and off again by callbacks, so nothing
 * here needs a per-frame update.
 */
#include "core/CatchEffects.h"

#include <cmath>

#include "core/Toy.h"
#include "core/ToyController.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace Plushko {

// The handler holds a weak handle, not this, so an event raised after the component is gone does
// nothing. Each call adds a subscription; a second one for the same controller would double the
// bursts.
void CatchEffects::Watch(ToyController* toys) {
    if (!toys) return;
    Engine::Weak<CatchEffects> self(this);
    toys->ToyStatusChanged.Subscribe([self](Toy* toy, ToyStatus before) {
        if (CatchEffects* effects = self.Get()) effects->OnStatusChanged(toy, before);
    });
}

void CatchEffects::OnStatusChanged(Toy* toy, ToyStatus before) {
    if (!toy || toy->Status() != ToyStatus::catched || before != ToyStatus::moving) return;
    if (toy->Type() == ToyType::bad)
        OnBadToy();
    else
        OnCatch(*toy);
}

void CatchEffects::OnCatch(const Toy& toy) {
    const Engine::Vector3 at = toy.GetTransform()->Position();
    for (auto [burst, count] : {std::pair{_stars, StarsPerCatch}, std::pair{_hearts, HeartsPerCatch}}) {
        if (!burst) continue;
        // Read before the object is switched on: only a resting burst needs a new timer, since one
        // still active is taken to have a RestWhenDone check pending.
        const bool resting = !burst->GetGameObject()->ActiveSelf();
        burst->GetGameObject()->SetActive(true);
        burst->GetTransform()->SetPosition(at);
        burst->Emit(count);
        if (resting) RestWhenDone(burst);
    }
    if (Engine::Transform* body = _clawBody) {
        // Squash for a beat, then spring back past the rest size and settle.
        _squash.Kill();
        // A squash cut short can leave the body part way, so it goes back to its rest size before
        // the next one starts.
        body->SetLocalScale({1, 1, 1});
        _squash = Engine::Tweens::Scale(body, Engine::Vector3{1.1f, 0.9f, 1}, 0.08f)
                      .SetEase(Engine::Ease::OutQuad)
                      .SetLink(body->GetGameObject())
                      .OnComplete([this, body] {
                          // Kept in the same member as the squash, so a catch during the spring
                          // back stops this tween too.
                          _squash = Engine::Tweens::Scale(body, Engine::Vector3{1, 1, 1}, 0.18f)
                                        .SetEase(Engine::Ease::OutBack)
                                        .SetLink(body->GetGameObject());
                      });
    }
}

void CatchEffects::OnBadToy() {
    if (Engine::Transform* frame = _frame) {
        // A punch, not a shake: it swings the same way every time and asks no random source.
        _shake.Complete();
        // Complete ends the earlier punch at its resting place, so the next one starts from there
        // and repeated bad toys cannot push the frame off its spot.
        _shake = Engine::Tweens::PunchPosition(frame, {0.12f, 0.05f, 0}, 0.2f, 28, 0.6f)
                     .SetLink(frame->GetGameObject());
    }
    ShowBands(true);
    FitBands();
    // An earlier flash left running would hide the bands on completion while the new one is still
    // fading.
    _flash.Kill();
    // The ease holds the alpha up at first: half way through, at 0.1 s, it is 0.9 x (1 - 0.25) =
    // 0.675.
    _flash = Engine::Tweens::Float(0.9f, 0.f, FlashSeconds,
                                   [this](float a) {
                                       for (Engine::SpriteRenderer* band : _bands)
                                           if (band) band->SetColor(band->GetColor().WithAlpha(a));
                                   })
                 .SetEase(Engine::Ease::InQuad)
                 .OnComplete([this] { ShowBands(false); });
    if (GetGameObject()) _flash.SetLink(GetGameObject());
}

void CatchEffects::ShowBands(bool show) {
    for (Engine::SpriteRenderer* band : _bands)
        if (band && band->GetGameObject()->ActiveSelf() != show) band->GetGameObject()->SetActive(show);
}

// Checks again after each wait while particles remain, because a burst may be fired again
// meanwhile. With a longest lifetime of 1 s, a burst fired at 0 and again at 0.6 may still have
// particles at 1.05 and then rests at 2.1.
void CatchEffects::RestWhenDone(Engine::ParticleSystem* burst) {
    Engine::Weak<Engine::ParticleSystem> weak(burst);
    const float wait = burst->settings.lifetimeMax + 0.05f;
    Engine::Tween rest = Engine::Tweens::DelayedCall(wait, [this, weak] {
        Engine::ParticleSystem* b = weak.Get();
        if (!b) return;
        if (b->ParticleCount() > 0)
            RestWhenDone(b);
        else
            b->GetGameObject()->SetActive(false);
    });
    if (GetGameObject()) rest.SetLink(GetGameObject());
}

// The bands lie on the play plane along the view's edges, however the window is shaped now.
void CatchEffects::FitBands() {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return;
    for (size_t i = 0; i < _bands.size(); ++i) {
        Engine::SpriteRenderer* band = _bands[i];
        if (!band) continue;
        const float distance = band->GetTransform()->Position().z - camera->GetTransform()->Position().z;
        // Half the view's height at the band's distance; the last factor turns degrees into
        // radians. At distance 40 and 30 degrees it is 40 x tan(15) = 10.7.
        const float halfHeight = distance * std::tan(camera->FieldOfView() * 0.5f * 0.01745329252f);
        const float halfWidth = halfHeight * camera->Aspect();
        const float thickness = std::min(halfWidth, halfHeight) * 0.22f;
        const bool across = i < 2; // top and bottom run across the view
        // One thickness more at each end, so neighbouring bands overlap in the corners.
        const float length = 2 * (across ? halfWidth : halfHeight) + 2 * thickness;
        band->SetSize({length, thickness});
        Engine::Vector3 local = band->GetTransform()->LocalPosition();
        // Even bands (top, left) get +1 and odd ones -1; x negates it, so left comes out negative.
        // Half a thickness inward puts the outer edge on the view's edge.
        const float sign = (i % 2 == 0) ? 1.f : -1.f;
        local.x = across ? 0 : -sign * (halfWidth - thickness * 0.5f);
        local.y = across ? sign * (halfHeight - thickness * 0.5f) : 0;
        band->GetTransform()->SetLocalPosition(local);
        // The band's strong edge (the picture's bottom) faces out of the view.
        const float angles[] = {180, 0, -90, 90};
        band->GetTransform()->SetLocalEulerAngles({0, 0, angles[i]});
    }
}

} // namespace Plushko
