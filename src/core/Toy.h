#pragma once
// One catchable toy hanging in the shaft: placed for a dive, drifting from edge to edge, caught by
// the claw (or ending the dive when bad), dropped on a failed revive and collected at the top.
#include <memory>
#include <string>
#include <vector>

#include "economy/GameParts.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace Engine {
class Sprite;
class SpriteRenderer;
class HingeJoint2D;
class Rigidbody2D;
class BoxCollider2D;
class Collider2D;
} // namespace Engine

namespace Plushko {

enum class ToyType { common = 0, good = 1, bad = 2 };
// The usual round is waiting, moving, catched and back to waiting, with dropping in between after
// a failed revive. A bad toy goes from catched to waiting at once.
enum class ToyStatus { waiting = 0, catched = 1, moving = 2, dropping = 3 };

// A template qualifies for the block at depth d when MinDepth <= d < MaxDepth.
struct DepthBorders {
    // MinDepth 3 with MaxDepth 6 fits blocks 3, 4 and 5. The defaults, 0 and 0, fit no block.
    int MinDepth = 0;
    int MaxDepth = 0;
};

// A toy template: its depth range, and the blueprint that builds a copy whose root carries the Toy.
struct ToyPrefab {
    int Id = 0;
    DepthBorders Borders;
    Engine::Template Blueprint;
    // The object ids one copy takes (0: not known), so a block's copies can be numbered before they
    // are made.
    uint64_t InstanceIds = 0;
};
using ToyPrefabRef = std::shared_ptr<const ToyPrefab>;

class Toy : public Engine::Component {
public:
    using SpriteRef = std::shared_ptr<Engine::Sprite>;

    static constexpr const char* ClawTag = "Claw";
    // Read as true when not stored; the toy controller reads the same key once for a whole
    // placement round.
    static constexpr const char* TutorialTimeKey = "tutorial_time";
    // This key and the next are prefixes: the toy's id is appended, so each id has its own count
    // and status.
    static constexpr const char* ToyCountKey = "toy_count";
    static constexpr const char* ToyStatusKey = "toy_status";
    // How many different toys have been collected, a single total without an id.
    static constexpr const char* OpenedToysKey = "opened_toys";
    static constexpr const char* UniqueCollectedToysEvent = "unique_collected_toys";
    static constexpr const char* UniqueCollectedToysParameter = "toys";

    ToyStatus Status() const { return _toyStatus; }
    // Tells the toy controller of every change (ToyController::ToyStatusChanged).
    void SetStatus(ToyStatus s);
    ToyType Type() const { return _toyType; }
    void SetType(ToyType t) { _toyType = t; }
    int Id() const { return _id; }
    void SetId(int id) { _id = id; }
    const Plushko::DepthBorders& GetDepthBorders() const { return _depthBorders; }
    void SetDepthBorders(Plushko::DepthBorders b) { _depthBorders = b; }
    int Price() const { return _price; }
    void SetPrice(int price) { _price = price; }
    int DefaultPrice() const { return _defaultPrice; }
    void SetDefaultPrice(int price) {
        _defaultPrice = price;
        _price = price;
    }
    const SpriteRef& DefaultSprite() const { return _defaultSprite; }
    void SetDefaultSprite(SpriteRef s) { _defaultSprite = std::move(s); }
    Engine::SpriteRenderer* SpriteRenderer() const { return _spriteRenderer; }
    void SetSpriteRenderer(Engine::SpriteRenderer* r) { _spriteRenderer = r; }
    Engine::SpriteRenderer* ShadowRenderer() const { return _shadowRenderer; }
    void SetShadowRenderer(Engine::SpriteRenderer* r) { _shadowRenderer = r; }
    Engine::HingeJoint2D* Joint2D() const { return _joint2D; }
    void SetJoint2D(Engine::HingeJoint2D* j) { _joint2D = j; }
    Engine::Rigidbody2D* Rigidbody2D() const { return _rigidbody2D; }
    void SetRigidbody2D(Engine::Rigidbody2D* rb) { _rigidbody2D = rb; }
    Engine::BoxCollider2D* BoxCollider() const { return _boxCollider2D; }
    void SetBoxCollider2D(Engine::BoxCollider2D* c) { _boxCollider2D = c; }
    void SetBadSprites(std::vector<SpriteRef> sprites) { _badSprites = std::move(sprites); }
    void SetGoodSprites(std::vector<SpriteRef> sprites) { _goodSprites = std::move(sprites); }
    void SetFloatingMoney(Engine::Template t) { _floatingMoney = std::move(t); }
    void SetBadParticles(Engine::Template t) { _badParticles = std::move(t); }
    void SetGoodParticles(Engine::Template t) { _goodParticles = std::move(t); }
    float Speed() const { return _speed; }
    bool Switcher() const { return _switcher; }
    const Engine::Template& ParticlesTemplate(ToyType type) const {
        return type == ToyType::good ? _goodParticles : _badParticles;
    }
    Engine::GameObject* GoodCoins() const { return _goodCoins.Get(); }
    Engine::GameObject* BadCoins() const { return _badCoins.Get(); }

    void Wire(const GameParts& parts);
    void InitToy(float xPos);
    void InitToyType();
    void PrepareParticles(ToyType type);
    void PickRandomSprite();
    void PickUpToy(Engine::Collider2D* other);
    void DropToy();
    void Reset();
    void CollectToyEffect();
    void OpenNewToy();
    void LogToyOpen();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter2D(Engine::Collider2D* other) override;

private:
    // Hands the toy's coins or smoke back to the controller's pool.
    void ReleaseParticles(ToyType type);
    Engine::Coroutine DropToyCr();
    Engine::Coroutine CollectToyCr();
    // `rideWith` carries the label (the claw's parent, so a catch's amount climbs with the claw); none
    // leaves it in the world.
    void SpawnFloatingMoney(Engine::Vector3 position, const std::string& text, float aliveTime,
                            Engine::Color color, float scale, Engine::Transform* rideWith = nullptr);
    // Where the toy caught `index`-th (from 0) hangs under the claw's hook, in the claw's space: the
    // first between the prongs, the others in pairs below it, each pair a little lower.
    static Engine::Vector2 HangingSlot(size_t index);

    Claw* _claw = nullptr;
    ToyController* _toys = nullptr;
    Engine::Weak<ToyController> _pool; // the same, for the calls that may come while it is destroyed
    GameScreens* _screens = nullptr;
    ToyStatus _toyStatus = ToyStatus::waiting;
    ToyType _toyType = ToyType::common;
    int _id = 0;
    Plushko::DepthBorders _depthBorders;
    // What a catch pays now: the default price, or twice that for a good toy.
    int _price = 0;
    // The components are optional too; a step that needs an absent one is skipped.
    Engine::SpriteRenderer* _spriteRenderer = nullptr;
    Engine::SpriteRenderer* _shadowRenderer = nullptr;
    Engine::HingeJoint2D* _joint2D = nullptr;
    Engine::Rigidbody2D* _rigidbody2D = nullptr;
    Engine::BoxCollider2D* _boxCollider2D = nullptr;
    std::vector<SpriteRef> _badSprites;
    std::vector<SpriteRef> _goodSprites;
    // When empty, no money labels are shown.
    Engine::Template _floatingMoney;
    Engine::Template _badParticles;
    Engine::Template _goodParticles;
    int _defaultPrice = 0;
    SpriteRef _defaultSprite;
    // The value given to InitToy, kept for the drift in Update.
    float _xScreenBorder = 0;
    float _speed = 0;
    bool _switcher = true;
    // Weak, because the effect is a scene object that can be destroyed while the toy still refers
    // to it.
    Engine::Weak<Engine::GameObject> _goodCoins;
    Engine::Weak<Engine::GameObject> _badCoins;
};

} // namespace Plushko
