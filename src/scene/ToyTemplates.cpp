/*
 * Builds the blueprints that toys are copied from. MakeToyTemplates first makes the templates for
 * the money label, the coins and the smoke, then gives each toy kind a prefab whose blueprint
 * captures those templates along with the kind's own data and pictures. Running a blueprint
 * creates a sleeping toy with its picture, shadow, physics parts and Toy component, and hands the
 * three effect templates to that component without running them. Once a blueprint is complete it
 * is run on a scratch scene to learn how many instance ids one copy takes.
 */
#include <memory>

#include "core/FloatingMoney.h"
#include "core/Toy.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "scene/SceneParts.h"

namespace Plushko {
using Engine::Color;

namespace {
constexpr float ToyGravityScale = 3; // a dropped toy leaves the view well within its 2 s fall
constexpr Engine::Vector2 ToyColliderSize{1.0f, 1.0f};
constexpr Engine::Vector2 ToyHangPoint{0, 0.5f};    // the top of the toy
// The joint brings ToyHangPoint onto this point, so an unscaled toy hanging straight has its
// centre at -0.45 - 0.5 = -0.95 from the claw's origin.
constexpr Engine::Vector2 ClawHookPoint{0, -0.45f}; // under the claw's head

// The shadow is a child of the label, not of the root, so it follows whatever scale and position
// the label is given.
Engine::GameObject* MakeFloatingMoney(Engine::Scene& scene, Engine::Transform* parent) {
    auto* root = scene.CreateGameObject("FloatingMoney", parent);
    auto* labelObject = scene.CreateGameObject("Label", root->GetTransform());
    // At zero scale neither the label nor its shadow can be seen until the label is scaled up.
    labelObject->GetTransform()->SetLocalScale({0, 0, 0});
    auto* label = labelObject->AddComponent<Engine::WorldText>();
    label->SetFontSize(8.5f);
    label->SetBold(true);
    label->SetSortingOrder(SortingOrder::FloatingMoney);
    auto* shadowObject = scene.CreateGameObject("Shadow", labelObject->GetTransform());
    shadowObject->GetTransform()->SetLocalPosition({0.07f, -0.08f, 0});
    auto* shadow = shadowObject->AddComponent<Engine::WorldText>();
    shadow->SetFontSize(8.5f);
    shadow->SetBold(true);
    shadow->SetColor(Color::FromHex(0x3A1747, 0.85f));
    // One order below the label, so the dark copy stays behind the text.
    shadow->SetSortingOrder(SortingOrder::FloatingMoney - 1);
    auto* money = root->AddComponent<FloatingMoney>();
    money->SetMoney(label);
    money->SetMoneyShadow(shadow);
    money->SetIsUI(false);
    return root;
}

// The textures are captured by value because the template runs long after this function has
// returned.
Engine::Template CoinsTemplate(TextureRef coin, TextureRef spark) {
    return [coin, spark](Engine::Scene& scene, Engine::Transform* parent) {
        auto* go = scene.CreateGameObject("GoodCoins", parent);
        auto* ps = go->AddComponent<Engine::ParticleSystem>();
        auto& s = ps->settings;
        s.texture = coin;
        s.shape = Engine::ParticleShape::Circle;
        s.radius = 0.55f;
        // At most about 5 * 1.3 = 6.5 coins are alive at a time, far below the limit of 24. Raise
        // maxParticles too if the rate or the lifetime grows a lot.
        s.rateOverTime = 5;
        s.lifetimeMin = 0.8f, s.lifetimeMax = 1.3f;
        s.speedMin = 0.4f, s.speedMax = 1.0f;
        s.sizeMin = 0.26f, s.sizeMax = 0.38f;
        s.gravity = 0.12f;
        s.angularVelocity = 180;
        s.colorOverLifeEnd = Color(1, 1, 1, 0);
        s.maxParticles = 24;
        ps->SetSortingOrder(SortingOrder::ToyParticles);
        // A glint now and then on top of the coins.
        auto* glintObject = scene.CreateGameObject("Glint", go->GetTransform());
        auto* glint = glintObject->AddComponent<Engine::ParticleSystem>();
        auto& g = glint->settings;
        g.texture = spark;
        g.shape = Engine::ParticleShape::Circle;
        g.radius = 0.6f;
        // Sparser than the coins: about 2.5 * 0.7 = 1.75 glints at most, under their limit of 6.
        g.rateOverTime = 2.5f;
        g.lifetimeMin = 0.4f, g.lifetimeMax = 0.7f;
        g.speedMin = 0, g.speedMax = 0.1f;
        g.sizeMin = 0.3f, g.sizeMax = 0.5f;
        g.sizeOverLifeStart = 0.2f, g.sizeOverLifeEnd = 1.2f;
        g.colorOverLifeEnd = Color(1, 1, 1, 0);
        g.blend = Engine::BlendMode::Additive;
        g.maxParticles = 6;
        glint->SetSortingOrder(SortingOrder::ToyParticles + 1);
        return go;
    };
}

Engine::Template SmokeTemplate(TextureRef smoke) {
    return [smoke](Engine::Scene& scene, Engine::Transform* parent) {
        auto* go = scene.CreateGameObject("BadCoins", parent);
        auto* ps = go->AddComponent<Engine::ParticleSystem>();
        auto& s = ps->settings;
        s.texture = smoke;
        s.shape = Engine::ParticleShape::Circle;
        s.radius = 0.45f;
        // About 7 * 1.2 = 8.4 puffs at most, again well under the limit.
        s.rateOverTime = 7;
        s.lifetimeMin = 0.7f, s.lifetimeMax = 1.2f;
        s.speedMin = 0.2f, s.speedMax = 0.5f;
        s.sizeMin = 0.45f, s.sizeMax = 0.8f;
        s.sizeOverLifeEnd = 1.6f;
        // The opposite sign to the coins' gravity, so smoke drifts the other way.
        s.gravity = -0.04f;
        s.startColor = Color::FromHex(0x7A2A8C, 0.8f);
        s.startColorAlt = Color::FromHex(0xC0203A, 0.7f);
        s.randomColor = true;
        s.colorOverLifeEnd = Color(1, 1, 1, 0);
        s.maxParticles = 24;
        ps->SetSortingOrder(-6); // behind its toy: a dark aura
        return go;
    };
}

// Made on a scratch scene, numbered from ids no object of the game reaches, and gone again.
uint64_t IdsPerCopy(const Engine::Template& blueprint) {
    constexpr uint64_t ScratchIds = uint64_t{1} << 62;
    Engine::Scene scratch;
    // Has to exist before the probe is created, so that everything made on the scratch scene is
    // numbered from this range.
    Engine::InstanceIdRange ids(ScratchIds, uint64_t{1} << 32);
    Engine::GameObject* parent = scratch.CreateGameObject("Probe");
    // Under an inactive parent no part of the copy becomes active, not even before the blueprint
    // puts the toy to sleep itself.
    parent->SetActive(false);
    // Read after the probe is made, so its own ids are left out: if the count stood at 2 here and
    // at 17 after the copy, the result would be 15.
    const uint64_t before = ids.Used();
    scratch.Instantiate(blueprint, parent->GetTransform());
    return ids.Used() - before;
}

} // namespace

ToyTemplates MakeToyTemplates(const ContentConfig& content, const GameArt& art) {
    ToyTemplates out;
    out.floatingMoney = [](Engine::Scene& scene, Engine::Transform* parent) {
        return MakeFloatingMoney(scene, parent);
    };
    // One coins template and one smoke template serve all kinds; each blueprint below captures a
    // copy.
    Engine::Template goodParticles = CoinsTemplate(art.coin, art.spark);
    Engine::Template badParticles = SmokeTemplate(art.smoke);

    for (size_t i = 0; i < content.toys.size(); ++i) {
        // Copied, not referenced: the blueprint captures it and may run when the content is gone.
        const ToyKindConfig kind = content.toys[i];
        // Pictures are matched to kinds by index, so art.toys needs at least as many entries as
        // content.toys, in the same order.
        const ToyKindArt look = art.toys[i];
        auto prefab = std::make_shared<ToyPrefab>();
        prefab->Id = kind.id;
        prefab->Borders = {kind.minDepth, kind.maxDepth};
        // A plain lambda capture takes a local variable, not a member of out.
        Engine::Template floatingMoney = out.floatingMoney;
        prefab->Blueprint = [kind, look, floatingMoney, goodParticles,
                             badParticles](Engine::Scene& scene, Engine::Transform* parent) {
            auto* go = scene.CreateGameObject("Toy " + kind.name, parent);
            // Copies sleep until a block shows them; nothing of them runs before.
            go->SetActive(false);
            // The shadow, and the coins or smoke a special toy takes on later.
            go->GetTransform()->ReserveChildren(2);
            auto* picture = go->AddComponent<Engine::SpriteRenderer>();
            picture->SetSprite(look.normal);
            auto* shadowObject = scene.CreateGameObject("Shadow", go->GetTransform());
            shadowObject->GetTransform()->SetLocalPosition({0.1f, -0.12f, 0});
            auto* shadow = shadowObject->AddComponent<Engine::SpriteRenderer>();
            // The toy's own picture, darkened by the tint below and mostly transparent, makes a
            // shadow of the right outline.
            shadow->SetSprite(look.normal);
            shadow->SetColor({0.1f, 0.02f, 0.15f, 0.28f});
            shadow->SetSortingOrder(SortingOrder::ToyShadow);

            auto* body = go->AddComponent<Engine::Rigidbody2D>();
            // A kinematic body ignores gravity, so the scale set below has no effect until the
            // body is made dynamic.
            body->SetBodyType(Engine::RigidbodyType2D::Kinematic);
            body->SetGravityScale(ToyGravityScale);
            auto* collider = go->AddComponent<Engine::BoxCollider2D>();
            collider->SetSize(ToyColliderSize);
            // A trigger reports overlaps but pushes nothing away.
            collider->SetIsTrigger(true);
            auto* joint = go->AddComponent<Engine::HingeJoint2D>();
            joint->SetAnchor(ToyHangPoint);
            // Left on, the joint would work out the connected anchor by itself and the fixed hook
            // point below would not hold.
            joint->SetAutoConfigureConnectedAnchor(false);
            joint->SetConnectedAnchor(ClawHookPoint);

            // Added after the renderers, the body, the collider and the joint, because its setters
            // take pointers to them.
            auto* toy = go->AddComponent<Toy>();
            toy->SetId(kind.id);
            toy->SetDepthBorders({kind.minDepth, kind.maxDepth});
            toy->SetDefaultPrice(kind.price);
            toy->SetDefaultSprite(look.normal);
            toy->SetSpriteRenderer(picture);
            toy->SetShadowRenderer(shadow);
            toy->SetJoint2D(joint);
            toy->SetRigidbody2D(body);
            toy->SetBoxCollider2D(collider);
            toy->SetGoodSprites({look.golden});
            toy->SetBadSprites({look.evil});
            toy->SetFloatingMoney(floatingMoney);
            toy->SetGoodParticles(goodParticles);
            toy->SetBadParticles(badParticles);
            return go;
        };
        // Needs the finished blueprint, and builds and discards one whole toy per kind. An object
        // added to the blueprint is counted here without further changes.
        prefab->InstanceIds = IdsPerCopy(prefab->Blueprint);
        out.prefabs.push_back(std::move(prefab));
    }
    return out;
}

} // namespace Plushko
