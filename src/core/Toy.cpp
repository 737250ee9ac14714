#include "core/Toy.h"

#include <algorithm>

#include "core/Claw.h"
#include "core/CollectionExtension.h"
#include "core/FloatingMoney.h"
#include "core/GameSounds.h"
#include "core/ToyController.h"
#include "economy/GameScreens.h"
#include "economy/MoneyController.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Haptics.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"

namespace Plushko {
namespace {
using VelvetineCore::StorageModule;
constexpr Engine::Color Yellow{1.f, 0.92f, 0.016f, 1.f};
constexpr Engine::Color Gold{1.f, 0.8f, 0.24f, 1.f};
// How far beside the claw a catch's amount rides, and the lane it keeps to: right of the depth labels
// (which stand at the shaft's left, up to x -2.3) and inside the right wall.
constexpr float LabelBeside = 1.55f;
constexpr float LabelLaneLeft = -0.9f;
constexpr float LabelLaneRight = 4.3f;
constexpr Engine::Color Red{1.f, 0.f, 0.f, 1.f};
} // namespace

void Toy::Wire(const GameParts& parts) {
    _claw = parts.claw;
    _toys = parts.toys;
    _pool = parts.toys;
    _screens = parts.screens;
}

void Toy::SetStatus(ToyStatus s) {
    // Setting the same status again is silent. Otherwise the new status is stored before the call,
    // so a listener reads it from the toy and gets the old one as an argument.
    if (s == _toyStatus) return;
    const ToyStatus before = _toyStatus;
    _toyStatus = s;
    if (_toys) _toys->NotifyToyStatusChanged(*this, before);
}

void Toy::InitToy(float xPos) {
    _xScreenBorder = xPos;
    _speed = Engine::Random::Range(1.f, 5.f);
    Engine::Vector3 p = GetTransform()->Position();
    GetTransform()->SetPosition({Engine::Random::Range(-xPos, xPos), p.y, p.z});
    // The type is rolled before the status changes, so whoever hears of the move already sees the
    // final type and price.
    InitToyType();
    SetStatus(ToyStatus::moving);
}

// A toy waiting in its block holds its coins or smoke only while the block is in the shaft's window:
// the pool then needs no more effects than the window shows, and it is filled outside the dive.
void Toy::OnEnable() {
    if (_toyStatus == ToyStatus::moving && _toyType != ToyType::common) PrepareParticles(_toyType);
}

void Toy::OnDisable() {
    // A caught toy keeps its effect when it is hidden, for instance while the catch waits to be
    // collected; Reset hands it back later.
    if (_toyStatus != ToyStatus::moving) return;
    ReleaseParticles(ToyType::good);
    ReleaseParticles(ToyType::bad);
}

void Toy::Update() {
    // Only a moving toy is steered here; a caught or falling one is left to its joint and body.
    if (_toyStatus != ToyStatus::moving) return;
    const float border = -_xScreenBorder;
    Engine::Transform* t = GetTransform();
    const float x = t->Position().x;
    if (x > border) _switcher = true;
    float velocity;
    if (x < -border) {
        velocity = _speed;
        _switcher = false;
    } else {
        velocity = _switcher ? -_speed : _speed;
    }
    t->SetPosition(t->Position() + t->Right() * (velocity * Engine::Time::DeltaTime()));
}

void Toy::InitToyType() {
    // A block filled after its return to idle rolls with the values of that moment.
    const ToyController::Placement* placement = _toys ? _toys->PlacementInProgress() : nullptr;
    // Outside a placement the stored flag decides, and an absent key counts as tutorial, so a new
    // player meets common toys only.
    if (placement ? placement->tutorial : StorageModule::GetValue<bool>(TutorialTimeKey, true)) {
        _toyType = ToyType::common;
        return;
    }
    const float special = placement ? placement->specialChance : _toys ? _toys->SpecialToySpawnChance() : 0.f;
    const float bad = placement ? placement->badChance : _toys ? _toys->BadToySpawnChance() : 0.f;
    // Two rolls in a row: the second splits the special toys. With special at 20 and bad at 30,
    // 80% are common, 20% * 30% = 6% are bad and the other 14% are good.
    if (Engine::Random::Value() >= special / 100.f) {
        _toyType = ToyType::common;
        return;
    }
    if (Engine::Random::Value() < bad / 100.f) {
        _toyType = ToyType::bad;
        PrepareParticles(ToyType::bad);
    } else {
        _toyType = ToyType::good;
        // Doubles the current price, say 10 to 20. Reset puts the default back, without which a
        // reused toy would double again on its next good roll.
        _price = 2 * _price;
        PrepareParticles(ToyType::good);
    }
    PickRandomSprite();
}

// Gives the toy its effect and shows it. An effect already held is just switched on again;
// otherwise one comes from the pool, and a new one is built only when the pool is empty.
void Toy::PrepareParticles(ToyType type) {
    // Must come first, because the choice of slot below treats every type but good as bad.
    if (type == ToyType::common) return;
    auto& slot = type == ToyType::good ? _goodCoins : _badCoins;
    if (!slot) {
        Engine::GameObject* coins = _toys ? _toys->TakeCoins(type) : nullptr;
        if (coins) {
            coins->GetTransform()->SetParent(GetTransform(), false);
        } else {
            const Engine::Template& blueprint = ParticlesTemplate(type);
            if (!blueprint) return;
            coins = GetGameObject()->GetScene().Instantiate(blueprint, GetTransform());
            // Made past the pool's warm-up: full room now, so its first climb does not grow the buffers.
            if (coins)
                for (auto* particles : coins->GetComponentsInChildren<Engine::ParticleSystem>(true))
                    particles->ReserveParticles();
        }
        if (!coins) return;
        coins->GetTransform()->SetLocalPosition({0, 0, 0});
        coins->GetTransform()->SetLocalEulerAngles({-90, 0, 0});
        slot = coins;
    }
    slot->SetActive(true);
}

void Toy::PickRandomSprite() {
    const auto& choices = _toyType == ToyType::good ? _goodSprites : _badSprites;
    // With no sprites to choose from the toy keeps the one it wears. The shadow gets the same
    // sprite, so the two outlines match.
    if (_toyType == ToyType::common || choices.empty()) return;
    const SpriteRef& sprite = CollectionExtension::RandomElement(choices);
    if (_spriteRenderer) _spriteRenderer->SetSprite(sprite);
    if (_shadowRenderer) _shadowRenderer->SetSprite(sprite);
}

void Toy::OnTriggerEnter2D(Engine::Collider2D* other) {
    if (other && other->GetGameObject()->CompareTag(ClawTag)) PickUpToy(other);
}

void Toy::PickUpToy(Engine::Collider2D* other) {
    if (_toyType == ToyType::bad) {
        GameSounds::PlayFx(GameSounds::CollectBad);
        Engine::Haptics::Play(Engine::HapticType::Failure);
        if (_claw) Engine::Tweens::PunchPosition(_claw->GetTransform(), {1, 0, 0}, 0.2f, 15, 1);
        SetStatus(ToyStatus::catched);
        Reset();
        if (_screens) _screens->TryShowRevive();
        return;
    }

    SetStatus(ToyStatus::catched);
    Engine::Transform* clawObject = other->GetTransform();
    GetTransform()->SetParent(clawObject->Parent());
    // The toy snaps to its own hanging place under the prongs, so the catches hang as a tidy bunch
    // below the claw (and the cable above it crosses none of them).
    const size_t slot = _toys ? _toys->CaughtToys().size() : 0;
    if (_joint2D) {
        const Engine::Vector2 hang = HangingSlot(slot);
        _joint2D->SetConnectedAnchor(hang);
        const Engine::Vector2 own = _joint2D->Anchor();
        GetTransform()->SetPosition(clawObject->Position() +
                                    Engine::Vector3{hang.x - own.x, hang.y - own.y, 0});
    } else {
        GetTransform()->SetPosition(clawObject->Position());
    }
    if (_joint2D && _claw) _joint2D->SetConnectedBody(_claw->Rigidbody2D());
    if (_toys) {
        _toys->CaughtToys().push_back(this);
        if (_spriteRenderer) _spriteRenderer->SetSortingOrder(static_cast<int>(_toys->CaughtToys().size()));
    }
    if (_rigidbody2D) {
        _rigidbody2D->SetBodyType(Engine::RigidbodyType2D::Dynamic);
        _rigidbody2D->SetAngularDrag(1);
    }
    MoneyController::AddSessionMoney(_price);
    // May turn the claw to its fast return when this was the last toy needed.
    if (_toys) _toys->DecreaseCaughtToys();

    Engine::Color color = Gold;
    // The amount rides beside the claw (right of it, unless the claw is near the right wall), in a lane
    // clear of the depth labels the claw climbs past.
    const Engine::Vector3 clawAt = clawObject->Position();
    const float beside =
        clawAt.x + LabelBeside <= LabelLaneRight ? clawAt.x + LabelBeside : clawAt.x - LabelBeside;
    const Engine::Vector3 here{std::clamp(beside, LabelLaneLeft, LabelLaneRight), clawAt.y + 0.4f, clawAt.z};
    if (_boxCollider2D) _boxCollider2D->SetEnabled(false);
    Engine::Haptics::Play(Engine::HapticType::Selection);
    if (_toyType == ToyType::good) {
        GameSounds::PlayFx(GameSounds::CollectGood);
        // Only the first good toy of a dive keeps its coins on the claw.
        if (_toys && _toys->HaveGoodCaughtToy()) {
            ReleaseParticles(ToyType::good);
        } else if (_toys) {
            _toys->SetHaveGoodCaughtToy(true);
        }
        color = Yellow;
    } else {
        GameSounds::PlayFx(GameSounds::CollectCommon);
    }
    SpawnFloatingMoney(here, "+$" + std::to_string(_price), 2.f, color, _toyType == ToyType::good ? 1.25f : 0,
                       clawObject->Parent());
}

Engine::Vector2 Toy::HangingSlot(size_t index) {
    constexpr Engine::Vector2 Hook{0, -0.45f};
    if (index == 0) return Hook;
    const size_t row = (index + 1) / 2;
    const float side = index % 2 == 1 ? -1.f : 1.f;
    return {side * 0.5f, Hook.y - 0.8f * static_cast<float>(row)};
}

void Toy::SpawnFloatingMoney(Engine::Vector3 position, const std::string& text, float aliveTime,
                             Engine::Color color, float scale, Engine::Transform* rideWith) {
    if (!_floatingMoney) return;
    FloatingMoney* money = FloatingMoney::TakeReusable(GetGameObject()->GetScene());
    Engine::GameObject* go = money ? money->GetGameObject() : nullptr;
    if (!go) {
        go = GetGameObject()->GetScene().Instantiate(_floatingMoney, nullptr);
        if (!go) return;
        money = go->GetComponent<FloatingMoney>();
        if (money) money->SetReusable(true);
    }
    go->GetTransform()->SetParent(rideWith);
    go->GetTransform()->SetPosition(position);
    go->GetTransform()->SetLocalEulerAngles({0, 0, 0});
    // A label taken again may carry the scale of its last use; a new one has the template's, 1.
    const float size = scale > 0 ? scale : 1.f;
    go->GetTransform()->SetLocalScale({size, size, size});
    if (money) money->Init(text, aliveTime, color);
}

void Toy::DropToy() {
    StartCoroutine(DropToyCr());
}

Engine::Coroutine Toy::DropToyCr() {
    SetStatus(ToyStatus::dropping);
    if (_boxCollider2D) {
        _boxCollider2D->SetIsTrigger(false);
        _boxCollider2D->SetEnabled(true);
    }
    GetTransform()->SetParent(nullptr);
    if (_joint2D) {
        _joint2D->SetEnabled(false);
        _joint2D->SetConnectedBody(nullptr);
    }
    if (_rigidbody2D) {
        _rigidbody2D->SetBodyType(Engine::RigidbodyType2D::Dynamic);
        _rigidbody2D->AddForce({Engine::Random::Range(-7.f, 7.f), Engine::Random::Range(3.f, 7.f)},
                               Engine::ForceMode2D::Impulse);
        int angle = Engine::Random::Value() > 0.5f ? Engine::Random::Range(40, 180)
                                                   : Engine::Random::Range(-180, -40);
        Engine::Rigidbody2D* rb = _rigidbody2D;
        Engine::Tweens::To([rb] { return rb->Rotation(); }, [rb](float v) { rb->SetRotation(v); },
                           static_cast<float>(angle), 1.f)
            .SetLink(GetGameObject());
    }
    MoneyController::AddSessionMoney(-_price);
    Engine::Vector3 offset{Engine::Random::Range(-1.5f, 1.5f), Engine::Random::Range(-1.5f, 1.5f), 0};
    SpawnFloatingMoney(GetTransform()->Position() + offset, "-$" + std::to_string(_price), 2.f, Red, 0);
    co_await Engine::WaitForSeconds(2);
    if (_joint2D) _joint2D->SetEnabled(true);
    Reset();
}

void Toy::CollectToyEffect() {
    // The controller hid the toy before the collecting began, so it has to be shown before its
    // coroutine starts.
    GetGameObject()->SetActive(true);
    // Hidden but still held: the slot stays filled until Reset returns the effect to the pool.
    if (_goodCoins) _goodCoins->SetActive(false);
    StartCoroutine(CollectToyCr());
}

Engine::Coroutine Toy::CollectToyCr() {
    // Read once, so a toy keeps its pace to the end. At 2 the rise takes 0.05 s, the shrinking
    // 0.025 s and the label 0.25 s.
    const float s = _toys ? _toys->CollectingSpeedUp() : 1.f;
    // Physics must let go before the tweens take over the position and scale.
    if (_rigidbody2D) _rigidbody2D->SetBodyType(Engine::RigidbodyType2D::Kinematic);
    if (_joint2D) _joint2D->SetConnectedBody(nullptr);
    Engine::Transform* t = GetTransform();
    t->SetLocalPosition({0, 0, 40});
    t->SetLocalScale({1.5f, 1.5f, 1.5f});
    t->SetEulerAngles({0, 0, 0});
    Engine::Tween up =
        Engine::Tweens::MoveY(t, t->Position().y + 1.5f, 0.1f / s).SetEase(Engine::Ease::OutExpo);
    const float upDuration = up.Duration();
    SpawnFloatingMoney({Engine::Random::Range(-2.f, 2.f), Engine::Random::Range(5.f, 7.f), 40},
                       std::to_string(_price), 0.5f / s, Engine::Color::White(), 2.f);
    GameSounds::PlayFx(GameSounds::CollectMoney);
    OpenNewToy();
    co_await Engine::WaitForSeconds(upDuration);
    // The toy ends at scale 0 and is still catched; the next Reset restores its scale and status.
    Engine::Tween shrink = Engine::Tweens::Scale(t, 0.f, 0.05f / s);
    co_await Engine::WaitForSeconds(shrink.Duration());
}

void Toy::OpenNewToy() {
    if (_toyType != ToyType::common) return;
    const std::string id = std::to_string(_id);
    StorageModule::SetValue<int>(
        ToyCountKey + id, Engine::Mathf::AddSaturated(StorageModule::GetValue<int>(ToyCountKey + id, 0), 1));
    if (StorageModule::GetValue<int>(ToyStatusKey + id, 0) == 0) {
        if (_screens) _screens->EnableNewToyAlert(true);
        StorageModule::SetValue<int>(ToyStatusKey + id, 1);
        LogToyOpen();
    }
}

void Toy::LogToyOpen() {
    const int opened = Engine::Mathf::AddSaturated(StorageModule::GetValue<int>(OpenedToysKey, 0), 1);
    StorageModule::SetValue<int>(OpenedToysKey, opened);
    if (auto* analytics = VelvetineCore::ServiceProvider::Analytics())
        analytics->SendEvent(UniqueCollectedToysEvent, UniqueCollectedToysParameter, opened, false);
}

// Undoes whatever a dive did to the toy: collider, pose, joint, price, sprites, type, motion and
// effects. It is hidden last.
void Toy::Reset() {
    if (_boxCollider2D) {
        _boxCollider2D->SetIsTrigger(true);
        _boxCollider2D->SetEnabled(true);
    }
    Engine::Transform* t = GetTransform();
    t->SetLocalEulerAngles({0, 0, 0});
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    if (_joint2D) _joint2D->SetConnectedBody(nullptr);
    if (_spriteRenderer) _spriteRenderer->SetSortingOrder(0);
    _price = _defaultPrice;
    if (_spriteRenderer) _spriteRenderer->SetSprite(_defaultSprite);
    if (_shadowRenderer) _shadowRenderer->SetSprite(_defaultSprite);
    // Announced before the type is cleared, so listeners still see what kind of toy it was, though
    // the price is already the default.
    SetStatus(ToyStatus::waiting);
    _toyType = ToyType::common;
    if (_rigidbody2D) {
        _rigidbody2D->SetBodyType(Engine::RigidbodyType2D::Kinematic);
        // A kinematic body keeps moving with whatever velocity it had; a reset toy must stand still.
        _rigidbody2D->SetVelocity({0, 0});
        _rigidbody2D->SetAngularVelocity(0);
        _rigidbody2D->SetRotation(0);
    }
    // The coins go back to the pool; the next special toy of that type takes them.
    ReleaseParticles(ToyType::good);
    // Effects must be released by hand here, because the toy is already waiting and OnDisable will
    // skip it.
    ReleaseParticles(ToyType::bad);
    GetGameObject()->SetActive(false);
}

void Toy::ReleaseParticles(ToyType type) {
    auto& slot = type == ToyType::good ? _goodCoins : _badCoins;
    Engine::GameObject* coins = slot.Get();
    if (!coins) return;
    coins->SetActive(false);
    // Also reached while objects are destroyed: the controller may be gone already.
    ToyController* pool = _pool.Get();
    if (!pool) return;
    pool->ReturnCoins(type, coins);
    // Emptied once the pool has been given the effect, so that two toys do not share one. Without
    // a pool the slot keeps it.
    slot.Reset();
}

} // namespace Plushko
