#pragma once
// The pieces BuildGameScene puts together; each lives in its own file.
#include <cmath>
#include <vector>

#include "core/Toy.h"
#include "engine/core/Scene.h"
#include "scene/ContentConfig.h"
#include "scene/GameArt.h"

namespace Plushko {

class BlockController;
class CatchEffects;
class Claw;
class ToyMachineLight;

namespace SceneLayout {
inline constexpr float CameraZ = -40;    // the play plane is z = 0, 40 in front of the camera
inline constexpr float FieldOfView = 28; // half the view is 9.97 units high and 5.61 wide there
// Half the view's height at the play plane on the reference (9:16) screen.
inline float ReferenceHalfHeight() {
    return -CameraZ * std::tan(FieldOfView * 0.5f * 0.01745329252f);
}
inline constexpr float BlockHeight = 3.42f;
// The machine, at the play plane. Toys drift and the claw steers within PlayHalfWidth of the middle
// (the half-width the 9:16 view had when the shaft was authored; exact, so dives play as they always
// did); the walls' inner faces stand a toy's half-width beyond it, so nothing reaches under a wall.
inline constexpr float PlayHalfWidth = 0x1.670846p+2f; // 5.61
inline constexpr float InnerHalfWidth = 6.5f;          // the open prongs' tips included
inline constexpr float WallWidth = 0.7f;
inline constexpr float OuterHalfWidth = InnerHalfWidth + WallWidth;
// What a portrait window shows beside the middle, and the least it shows above and below it: wider
// windows keep that height and show the arcade room beside the machine.
inline constexpr float FramedHalfWidth = OuterHalfWidth + 0.1f;
inline constexpr float MinimumHalfHeight = 11.f;
inline constexpr float ShaftWidth = 2 * InnerHalfWidth + 0.2f;
inline constexpr float ClawLocalY = -3.0f; // below the middle of the view: the climb looks ahead
} // namespace SceneLayout

namespace SortingOrder {
inline constexpr int Block = -100;
inline constexpr int MiddleDecoration = -90;
inline constexpr int SideDecoration = -80;
inline constexpr int DepthLabel = -70;
inline constexpr int Showcase = -60;
inline constexpr int ToyShadow = -5;
inline constexpr int ToyParticles = 150;
inline constexpr int Cable = 198;
inline constexpr int Claw = 200;
inline constexpr int CatchBurst = 250;
inline constexpr int FloatingMoney = 300;
// The room stands beside the machine, over anything of the shaft that flies past the walls (a toy
// dropped by a failed revive, its label), under the machine's glass and frame.
inline constexpr int Room = 380;
inline constexpr int Glass = 390;
inline constexpr int Frame = 400;
inline constexpr int TopBar = 420;
inline constexpr int EdgeFlash = 480;
} // namespace SortingOrder

struct ToyTemplates {
    std::vector<ToyPrefabRef> prefabs;
    Engine::Template floatingMoney;
};

ToyTemplates MakeToyTemplates(const ContentConfig& content, const GameArt& art);
// Makes the blocks the first idle shows; every other block is made when first asked for
// (BlockController::Block), the ones within the deepest dive's reach with the ids set aside for them.
BlockController* BuildShaft(Engine::Scene& scene, const ContentConfig& content, const GameArt& art);
// The same with the count made at once given (at least one, at most the level's).
BlockController* BuildShaft(Engine::Scene& scene, const ContentConfig& content, const GameArt& art,
                            int startBlocks);
// The blocks within the deepest dive's reach (numbered at start), and those BuildShaft makes at once.
int LevelBlockCount(const ContentConfig& content);
int StartBlockCount(const ContentConfig& content);
Claw* BuildClaw(Engine::Scene& scene, Engine::Transform* camera, const GameArt& art);
ToyMachineLight* BuildMachine(Engine::Scene& scene, Engine::Transform* camera, const GameArt& art);
// The catch's burst and squash and the bad toy's shake and red edge, over the claw and the machine.
CatchEffects* BuildCatchEffects(Engine::Scene& scene, Engine::Transform* camera, Claw* claw,
                                ToyMachineLight* machine, const GameArt& art);
// The arcade room a wide window shows beside the machine; it stands still with the view.
Engine::GameObject* BuildRoom(Engine::Scene& scene, Engine::Transform* camera, const GameArt& art);
void BuildShowcase(Engine::Scene& scene, const GameArt& art);

} // namespace Plushko
