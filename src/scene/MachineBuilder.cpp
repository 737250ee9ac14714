/*
 * Builds the claw, its catch effects, the machine's frame with its lights, the room beside it and
 * the toy showcase. All but the showcase hang under the camera at local z = -CameraZ, which puts
 * them on the play plane at world z = 0 and makes them follow the camera. Object names matter
 * here: animation tracks and the effects' lookup of the claw's "Body" find their targets by name.
 * The effects take the finished claw and machine, so those two are built first.
 */
#include <string>

#include <array>

#include "core/CatchEffects.h"
#include "core/Claw.h"
#include "core/ClawHolder.h"
#include "core/ToyMachineLight.h"
#include "core/ToysFlyer.h"
#include "core/ViewHeightFit.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "scene/SceneParts.h"

namespace Plushko {
using Engine::Vector3;

namespace {
constexpr float ProngX = 0.36f;
constexpr float ProngY = -0.12f;
constexpr float OpenAngle = 28;
constexpr int BulbsPerColumn = 8;
// Centre of a pillar whose inner edge meets the edge of the glass: half the glass width plus half
// the pillar's own width.
constexpr float PillarX = SceneLayout::InnerHalfWidth + SceneLayout::WallWidth * 0.5f;
constexpr float TopBarY = 8.85f;
constexpr float TopBarWidth = 2 * SceneLayout::FramedHalfWidth;
constexpr int MarqueeBulbs = 9;
constexpr float MarqueeHalfSpan = SceneLayout::InnerHalfWidth - 0.3f;

Engine::SpriteRenderer* AddSprite(Engine::Scene& scene, const std::string& name, Engine::Transform* parent,
                                  Vector3 local, const SpriteRef& sprite, int order,
                                  Engine::Vector2 size = {}) {
    auto* go = scene.CreateGameObject(name, parent);
    go->GetTransform()->SetLocalPosition(local);
    auto* r = go->AddComponent<Engine::SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetSortingOrder(order);
    // The default size of zero leaves the renderer's size alone; a width above zero overrides it.
    if (size.x > 0) r->SetSize(size);
    return r;
}
} // namespace

// The outer object carries the body, the collider and the Claw component, and the "Body" child
// carries the pictures and their animator. Scaling the child therefore changes only the looks.
Claw* BuildClaw(Engine::Scene& scene, Engine::Transform* camera, const GameArt& art) {
    auto* go = scene.CreateGameObject("Claw", camera);
    go->SetTag(Toy::ClawTag);
    // Moves with the camera, on the play plane.
    go->GetTransform()->SetLocalPosition({0, SceneLayout::ClawLocalY, -SceneLayout::CameraZ});
    // The pictures ride a child of their own, so a squash of the claw never changes its collider.
    auto* bodyObject = scene.CreateGameObject("Body", go->GetTransform());
    auto* head = bodyObject->AddComponent<Engine::SpriteRenderer>();
    head->SetSprite(art.clawHead);
    head->SetSortingOrder(SortingOrder::Claw);
    auto* body = go->AddComponent<Engine::Rigidbody2D>();
    // Kinematic, so code moves the claw and forces do not. As a trigger, its collider reports toys
    // it overlaps without pushing them.
    body->SetBodyType(Engine::RigidbodyType2D::Kinematic);
    auto* collider = go->AddComponent<Engine::BoxCollider2D>();
    // With the offset below, the box covers x from -0.55 to 0.55 and y from -0.7 to 0.2, which
    // puts most of it under the claw's origin, where the prongs are.
    collider->SetSize({1.1f, 0.9f});
    collider->SetOffset({0, -0.25f});
    collider->SetIsTrigger(true);
    // Off until the first climb; the climb switches it on.
    collider->SetEnabled(false);

    auto* left = AddSprite(scene, "ProngLeft", bodyObject->GetTransform(), {-ProngX, ProngY, 0},
                           art.clawProng, SortingOrder::Claw - 1);
    auto* right = AddSprite(scene, "ProngRight", bodyObject->GetTransform(), {ProngX, ProngY, 0},
                            art.clawProng, SortingOrder::Claw - 1);
    // One prong picture serves both sides, mirrored here for the right one.
    right->SetFlipX(true);
    (void)left;

    // The cable's two ends are objects of their own under the claw, so they move along with it,
    // and Claw receives both together with the line.
    auto* top = scene.CreateGameObject("CableTop", go->GetTransform());
    // High enough to reach under the top bar on the tallest screens.
    top->GetTransform()->SetLocalPosition({0, 20, 0});
    auto* bottom = scene.CreateGameObject("CableBottom", go->GetTransform());
    bottom->GetTransform()->SetLocalPosition({0, 0.3f, 0});
    auto* cableObject = scene.CreateGameObject("Cable", go->GetTransform());
    auto* cable = cableObject->AddComponent<Engine::LineRenderer>();
    cable->SetWidth(0.07f);
    cable->SetColor(Engine::Color::FromHex(0x59606E));
    // The line takes its points in world coordinates, so the place of its own object does not
    // shift them.
    cable->SetUseWorldSpace(true);
    cable->SetSortingOrder(SortingOrder::Cable);

    // "idle": the prongs open for the dive. "move": at the top they close and breathe.
    // On the pictures' object, so its tracks name the prongs directly (the tracks are looked up each
    // frame).
    auto* animator = bodyObject->AddComponent<Engine::Animator>();
    Engine::AnimationClip open;
    open.name = Claw::IdleTrigger;
    // Left and right turn by opposite signs to mirror each other, from 6 to 28 degrees in a
    // quarter of a second. The track names must match the prong objects created above.
    open.Rotation({{0, {0, 0, -6}}, {0.25f, {0, 0, -OpenAngle}}}, "ProngLeft", true)
        .Rotation({{0, {0, 0, 6}}, {0.25f, {0, 0, OpenAngle}}}, "ProngRight", true);
    Engine::AnimationClip breathe;
    breathe.name = Claw::MoveTrigger;
    breathe.loop = true;
    // The swing goes from 4 to 12 degrees and back within two seconds. First and last keys are
    // equal, so the loop repeats without a jump.
    breathe.Rotation({{0, {0, 0, -4}}, {1, {0, 0, -12}}, {2, {0, 0, -4}}}, "ProngLeft", true)
        .Rotation({{0, {0, 0, 4}}, {1, {0, 0, 12}}, {2, {0, 0, 4}}}, "ProngRight", true);
    animator->AddClip(open);
    animator->AddClip(breathe);
    // Before any trigger fires, the claw shows the closed, breathing pose.
    animator->SetDefaultClip(Claw::MoveTrigger);
    // Each clip is named after its trigger, so the same constant serves as both trigger and
    // target.
    animator->AddTransition(Claw::IdleTrigger, Claw::IdleTrigger);
    animator->AddTransition(Claw::MoveTrigger, Claw::MoveTrigger);

    auto* claw = go->AddComponent<Claw>();
    claw->SetPlayHalfWidth(SceneLayout::PlayHalfWidth);
    // Claw is given the outer object, so the collider goes wherever it moves the claw.
    // BuildCatchEffects is given the inner "Body" instead.
    claw->SetClawTransform(go->GetTransform());
    claw->SetLineRenderer(cable);
    claw->SetContactPoints(top->GetTransform(), bottom->GetTransform());
    claw->SetAnimator(animator);
    return claw;
}

// A null claw or machine is allowed: the effects then get no claw body or no frame, and the bursts
// and edge bands are still built.
CatchEffects* BuildCatchEffects(Engine::Scene& scene, Engine::Transform* camera, Claw* claw,
                                ToyMachineLight* machine, const GameArt& art) {
    auto* go = scene.CreateGameObject("CatchEffects", camera);
    go->GetTransform()->SetLocalPosition({0, 0, -SceneLayout::CameraZ});
    auto* effects = go->AddComponent<CatchEffects>();
    auto burst = [&](const char* name, TextureRef texture, Engine::Color a, Engine::Color b) {
        // In the world, so the burst stays where the toy was while the claw climbs on.
        auto* object = scene.CreateGameObject(name);
        auto* ps = object->AddComponent<Engine::ParticleSystem>();
        auto& s = ps->settings;
        s.texture = std::move(texture);
        s.looping = false;
        s.playOnAwake = false;
        // With no steady rate, no loop and no play on awake, the system emits nothing by itself
        // and waits to be fired.
        s.rateOverTime = 0;
        s.shape = Engine::ParticleShape::Circle;
        s.radius = 0.3f;
        s.lifetimeMin = 0.35f, s.lifetimeMax = 0.65f;
        s.speedMin = 2.5f, s.speedMax = 5.f;
        s.drag = 2.5f;
        s.sizeMin = 0.3f, s.sizeMax = 0.55f;
        s.sizeOverLifeStart = 1, s.sizeOverLifeEnd = 0.2f;
        s.angularVelocity = 240;
        s.startColor = a, s.startColorAlt = b, s.randomColor = true;
        // The end colour has alpha 0, so a particle fades out over its life instead of vanishing
        // at once.
        s.colorOverLifeEnd = Engine::Color(1, 1, 1, 0);
        s.space = Engine::ParticleSpace::World;
        s.maxParticles = 40;
        ps->SetSortingOrder(SortingOrder::CatchBurst);
        object->SetActive(false); // until a catch fires it
        return ps;
    };
    effects->SetBursts(
        burst("CatchStars", art.spark, Engine::Color::FromHex(0xFFD54A), Engine::Color::FromHex(0xFFF6C8)),
        burst("CatchHearts", art.heart, Engine::Color::FromHex(0xFF6FA5), Engine::Color::FromHex(0xFFB3D1)));
    // Looks up the child that BuildClaw names "Body"; a new name there has to be repeated here.
    if (claw) effects->SetClawBody(claw->GetTransform()->Find("Body"));
    if (machine) effects->SetFrame(machine->GetTransform());
    std::array<Engine::SpriteRenderer*, 4> bands{};
    const char* names[] = {"EdgeTop", "EdgeBottom", "EdgeLeft", "EdgeRight"};
    for (size_t i = 0; i < bands.size(); ++i) {
        // The bands start as unit squares at the centre. Their place in the array tells them
        // apart, in the order top, bottom, left, right.
        bands[i] = AddSprite(scene, names[i], go->GetTransform(), {0, 0, 0}, art.edgeBand,
                             SortingOrder::EdgeFlash, {1, 1});
        bands[i]->SetColor(Engine::Color::White().WithAlpha(0));
        bands[i]->GetGameObject()->SetActive(false); // until a bad toy flashes them
    }
    effects->SetEdgeBands(bands);
    return effects;
}

ToyMachineLight* BuildMachine(Engine::Scene& scene, Engine::Transform* camera, const GameArt& art) {
    auto* machine = scene.CreateGameObject("ToyMachine", camera);
    machine->GetTransform()->SetLocalPosition({0, 0, -SceneLayout::CameraZ});
    Engine::Transform* root = machine->GetTransform();

    // Glass and pillars are registered to stretch with the view's height, while the top bar only
    // shifts with its anchor, so the bar keeps its shape.
    auto* fit = machine->AddComponent<ViewHeightFit>();
    fit->SetReferenceHalfHeight(SceneLayout::ReferenceHalfHeight());
    fit->AddStretched(AddSprite(scene, "Glass", root, {0, 0, 0}, art.glass, SortingOrder::Glass,
                                {2 * SceneLayout::InnerHalfWidth, 20.5f}));
    // Both lists grow bottom to top, so the same index means the same height on either side.
    std::vector<Engine::GameObject*> leftLights, rightLights;
    for (int side = -1; side <= 1; side += 2) {
        auto* pillar = AddSprite(scene, side < 0 ? "PillarLeft" : "PillarRight", root,
                                 {static_cast<float>(side) * PillarX, 0, 0}, art.framePillar,
                                 SortingOrder::Frame, {SceneLayout::WallWidth, 20.5f});
        pillar->SetFlipX(side > 0);
        fit->AddStretched(pillar);
        // Eight bulbs share 14 units in seven gaps, so they stand 2 apart: -7, -5 and so on up to
        // 7. The division by BulbsPerColumn - 1 needs at least two bulbs.
        for (int i = 0; i < BulbsPerColumn; ++i) {
            // Index 0 at the bottom: the chase, which runs from the last index down, falls like the claw.
            const float y = -7.f + 14.f * static_cast<float>(i) / static_cast<float>(BulbsPerColumn - 1);
            auto* bulb = AddSprite(scene, "Bulb " + std::to_string(i), pillar->GetTransform(), {0, y, 0},
                                   art.bulbOff, SortingOrder::Frame + 1, {0.5f, 0.5f});
            // The lit picture is a larger child drawn one order above the dark bulb, so switching
            // this one object on or off is enough to change the light.
            auto* lit = AddSprite(scene, "Lit", bulb->GetTransform(), {0, 0, 0}, art.bulbOn,
                                  SortingOrder::Frame + 2, {0.95f, 0.95f});
            lit->GetGameObject()->SetActive(false);
            (side < 0 ? leftLights : rightLights).push_back(lit->GetGameObject());
        }
    }

    // The bar rides an anchor that keeps it at the view's top edge on taller screens.
    auto* topAnchor = scene.CreateGameObject("TopAnchor", root);
    fit->SetTopAnchor(topAnchor->GetTransform());
    auto* bar = AddSprite(scene, "TopBar", topAnchor->GetTransform(), {0, TopBarY, 0}, art.topBar,
                          SortingOrder::TopBar, {TopBarWidth, 2.6f});
    auto* marquee = bar->GetGameObject()->AddComponent<Engine::Animator>();
    Engine::AnimationClip light;
    light.name = ToyMachineLight::LightTrigger;
    for (int i = 0; i < MarqueeBulbs; ++i) {
        const float x = -MarqueeHalfSpan +
                        2 * MarqueeHalfSpan * static_cast<float>(i) / static_cast<float>(MarqueeBulbs - 1);
        // The name is used twice, for the bulb object and for its animation track. The animator
        // sits on the bar, the bulbs' direct parent, so the plain name finds them.
        const std::string name = "Marquee " + std::to_string(i);
        AddSprite(scene, name, bar->GetTransform(), {x, -1.05f, 0}, art.marqueeBulb, SortingOrder::TopBar + 1,
                  {0.42f, 0.42f});
        // Each bulb starts 0.08 seconds after the one to its left, which sends a wave across the
        // bar. Bulb 8 waits until 0.64, is largest at 0.79 and is back to normal at 1.04. For bulb
        // 0 the first two keys coincide at time 0 with the same scale.
        const float t = 0.08f * static_cast<float>(i);
        light.Scale({{0, {1, 1, 1}}, {t, {1, 1, 1}}, {t + 0.15f, {1.6f, 1.6f, 1}}, {t + 0.4f, {1, 1, 1}}},
                    name, true);
    }
    marquee->AddClip(light);
    marquee->AddTransition(ToyMachineLight::LightTrigger, ToyMachineLight::LightTrigger);

    // A little claw that rides a rail under the top bar from side to side, between the walls.
    constexpr float RailHalfLength = SceneLayout::InnerHalfWidth - 0.5f;
    // The bar's lower edge lies at -1.3 and the rail reaches from -1.44 to -1.28, so its top tucks
    // in behind the bar and no gap shows.
    AddSprite(scene, "Rail", bar->GetTransform(), {0, -1.36f, 0}, art.rail, SortingOrder::TopBar - 2,
              {2 * RailHalfLength + 0.3f, 0.16f});
    auto* rider = AddSprite(scene, "ClawHolder", bar->GetTransform(), {0, -1.62f, 0}, art.miniClaw,
                            SortingOrder::TopBar - 1, {0.6f, 0.6f});
    // The rider is 0.6 wide, so stopping its centre 0.3 early halts its edge at RailHalfLength.
    // The rail goes on for another 0.15 on each side.
    rider->GetGameObject()->AddComponent<ClawHolder>()->SetHalfRange(RailHalfLength - 0.3f);

    auto* lights = machine->AddComponent<ToyMachineLight>();
    // The lists are moved out here, so nothing after this line may use them.
    lights->SetLights(std::move(leftLights), std::move(rightLights));
    lights->SetTopBar(bar->GetTransform());
    lights->SetTopLights(marquee);
    return lights;
}

Engine::GameObject* BuildRoom(Engine::Scene& scene, Engine::Transform* camera, const GameArt& art) {
    // Authored for the lowest view a wide window gets (its half-height is the minimum); a taller
    // one shows none of it beside the machine.
    auto* room = scene.CreateGameObject("Room", camera);
    room->GetTransform()->SetLocalPosition({0, 0, -SceneLayout::CameraZ});
    Engine::Transform* root = room->GetTransform();
    // The floor line lies 2.4 above the bottom of the lowest view.
    constexpr float Floor = -SceneLayout::MinimumHalfHeight + 2.4f;
    // Left and right of the machine only: the room covers what leaves the machine, never the machine.
    constexpr float Reach = 60;
    for (int side = -1; side <= 1; side += 2) {
        // Centre of a panel whose inner edge touches the machine's outer edge: with a Reach of 60
        // it sits 30 beyond that edge.
        const float x = static_cast<float>(side) * (SceneLayout::OuterHalfWidth + Reach * 0.5f);
        const char* wall = side < 0 ? "WallLeft" : "WallRight";
        AddSprite(scene, wall, root, {x, 4, 0}, art.roomWall, SortingOrder::Room, {Reach, 60});
        // The panel is 6 high and centred 3 below the floor line, so its top edge is that line.
        AddSprite(scene, std::string("Floor") + (side < 0 ? "Left" : "Right"), root, {x, Floor - 3.f, 0},
                  art.roomFloor, SortingOrder::Room + 1, {Reach, 6});
    }
    // `x` is the distance from the machine's outer edge to a cabinet's centre, mirrored for the
    // left side.
    struct Piece {
        float x;
        unsigned tint;
    };
    // Neighbouring cabinets, nearest first, in the palette's candy colours.
    const Piece cabinets[] = {{3.4f, 0x7FD6FF}, {8.9f, 0xFFB3D9}, {14.4f, 0xB9A2FF}, {19.9f, 0x9FF0C8}};
    for (int side = -1; side <= 1; side += 2)
        for (size_t i = 0; i < std::size(cabinets); ++i) {
            // Cabinets are 4.4 wide and 5.5 apart, which leaves 1.1 between neighbours and 1.2
            // between the first one and the machine.
            const float x = static_cast<float>(side) * (SceneLayout::OuterHalfWidth + cabinets[i].x);
            // The right side takes its tint one entry further on, wrapping from the last to the
            // first, so the two sides do not mirror each other's colours. The position above still
            // comes from entry i.
            const Piece& piece = cabinets[(i + (side > 0 ? 1 : 0)) % std::size(cabinets)];
            auto* cabinet = AddSprite(scene, "Cabinet " + std::to_string(i), root, {x, Floor + 4.3f, 0},
                                      art.cabinet, SortingOrder::Room + 2, {4.4f, 8.8f});
            cabinet->SetColor(Engine::Color::FromHex(piece.tint));
            cabinet->SetFlipX(side > 0);
            // Hearts and stars alternate, with the left side starting on a heart and the right on
            // a star.
            const bool heart = (i + static_cast<size_t>(side > 0)) % 2 == 0;
            AddSprite(scene, "Neon " + std::to_string(i), root,
                      {x + static_cast<float>(side) * 0.4f, 6.2f, 0}, heart ? art.neonHeart : art.neonStar,
                      SortingOrder::Room + 1, {2.2f, 2.2f});
        }
    return room;
}

void BuildShowcase(Engine::Scene& scene, const GameArt& art) {
    // The prize corner above the shaft: a few plush on a shelf and one that keeps being tossed about.
    auto* showcase = scene.CreateGameObject("Showcase");
    Engine::Transform* root = showcase->GetTransform();
    // Tall enough to reach the top bar on the tallest windows.
    AddSprite(scene, "Back", root, {0, 11.65f, 0}, art.showcase, SortingOrder::Showcase - 1,
              {SceneLayout::ShaftWidth, 20.f});
    auto wall = [&](const char* name, Vector3 at, Engine::Vector2 size) {
        auto* go = scene.CreateGameObject(name, root);
        go->GetTransform()->SetLocalPosition(at);
        go->AddComponent<Engine::BoxCollider2D>()->SetSize(size);
    };
    // The four boxes enclose a space from -4.7 to 4.7 across and from 1.75 to 7.7 in height. They
    // overlap at the corners, so the tossed toy finds no opening.
    wall("Shelf", {0, 1.55f, 0}, {12, 0.4f});
    wall("Ceiling", {0, 7.9f, 0}, {12, 0.4f});
    wall("WallLeft", {-4.9f, 5, 0}, {0.4f, 8});
    wall("WallRight", {4.9f, 5, 0}, {0.4f, 8});

    std::vector<SpriteRef> sprites;
    for (auto& kind : art.toys)
        sprites.push_back(kind.normal);
    const float pile[][2] = {{-3.6f, 2.4f}, {-2.6f, 2.3f}, {3.4f, 2.4f}, {2.5f, 2.35f}, {-3.1f, 3.2f}};
    // Stops at the shorter of the two lists, so three toys give three plush. These are pictures
    // without colliders; the slopes below stand in for them. Later ones are drawn over earlier
    // ones.
    for (size_t i = 0; i < std::size(pile) && i < sprites.size(); ++i) {
        AddSprite(scene, "Plush " + std::to_string(i), root, {pile[i][0], pile[i][1], 0}, sprites[i],
                  SortingOrder::Showcase + static_cast<int>(i), {1.3f, 1.3f});
    }
    // Each pile's top is a slope down to the gap between them: the tossed toy tumbles off a pile and
    // comes to rest in the gap, never inside a pile or perched on top of it.
    for (int side = -1; side <= 1; side += 2) {
        auto* slope = scene.CreateGameObject(side < 0 ? "SlopeLeft" : "SlopeRight", root);
        slope->GetTransform()->SetLocalPosition({static_cast<float>(side) * 3.f, side < 0 ? 3.1f : 2.9f, 0});
        // The left slope turns by -25 degrees and the right by 25, so both fall toward the middle.
        // Their inner ends come to about x = -1.64 and 1.64, a gap of roughly 3.3 for a toy whose
        // collider is 1.1 wide.
        slope->GetTransform()->SetLocalEulerAngles({0, 0, static_cast<float>(side) * 25.f});
        slope->AddComponent<Engine::BoxCollider2D>()->SetSize({3.f, 0.3f});
    }

    // Without toys the showcase keeps its shelf and slopes but gets no flying toy. The check also
    // guards front() below, which needs at least one element.
    if (sprites.empty()) return;
    auto* toy = scene.CreateGameObject("FlyingToy", root);
    // Starts over the gap, its collider's lower edge at 2.05, a little above the shelf's top at
    // 1.75.
    toy->GetTransform()->SetLocalPosition({0.5f, 2.6f, 0});
    auto* picture = toy->AddComponent<Engine::SpriteRenderer>();
    picture->SetSprite(sprites.front());
    picture->SetSize({1.4f, 1.4f});
    // Ten above the base order, in front of the pile, which uses at most four.
    picture->SetSortingOrder(SortingOrder::Showcase + 10);
    toy->AddComponent<Engine::Rigidbody2D>()->SetAngularDrag(0.5f);
    toy->AddComponent<Engine::BoxCollider2D>()->SetSize({1.1f, 1.1f});
    auto* flyer = showcase->AddComponent<ToysFlyer>();
    flyer->SetToy(toy);
    // The list is given away last, after the pile and the first picture have been taken from it.
    flyer->SetSprites(std::move(sprites));
}

} // namespace Plushko
