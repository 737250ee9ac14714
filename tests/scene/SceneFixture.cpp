/*
 * Brings a running scene into the state a test needs: the main screen open, the tutorial off, or a
 * toy lying in the claw's path. PlaceToyAboveClaw picks and moves a toy, then
 * HoldInPathUntilCaught steps frames while keeping it in line with the claw. Both read the
 * fixture's objects, so the scene must be built first.
 */
#include "scene/SceneFixture.h"

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "scene/SceneParts.h"
#include "services/StorageModule.h"
#include "ui/MainUI.h"
#include "ui/UIController.h"

namespace PlushkoTest {

void SceneFixture::ToMainScreen() {
    objects.ui->MainScreen()->Show();
    Frame();
}

void SceneFixture::SkipTutorial() {
    VelvetineCore::StorageModule::SetValue<bool>("tutorial_time", false);
}

Plushko::Toy* SceneFixture::PlaceToyAboveClaw(Plushko::ToyType type, int metresAbove) {
    const Engine::Vector3 claw = objects.claw->GetTransform()->Position();
    // One block is 3.42 units high: with the claw at y = -35, 35 / 3.42 = 10.2 is cut to 10, and
    // two metres above gives block 8. Near the top the result can be negative; the loop is then
    // skipped and the caller gets null after a failed expectation.
    int depth = static_cast<int>(-claw.y / 3.42f) - metresAbove;
    Plushko::BackgroundBlock* block = nullptr;
    Plushko::Toy* toy = nullptr;
    // A toy that is not on the claw already, from the nearest block above.
    for (; depth >= 0 && !toy; --depth) {
        block = objects.blocks->Block(depth);
        if (!block) continue;
        for (Plushko::Toy* candidate : block->SpawnedToysList())
            if (candidate->Status() == Plushko::ToyStatus::waiting ||
                candidate->Status() == Plushko::ToyStatus::moving) {
                toy = candidate;
                break;
            }
    }
    EXPECT_TRUE(toy);
    if (!toy) return nullptr;
    EXPECT_TRUE(block->GetGameObject()->ActiveInHierarchy()) << "block " << depth << " is outside the window";
    toy->Reset();
    toy->GetTransform()->SetPosition({claw.x, block->GetTransform()->Position().y, 0});
    toy->InitToy(-Plushko::SceneLayout::PlayHalfWidth);
    if (type != Plushko::ToyType::common) {
        toy->SetType(type);
        if (type == Plushko::ToyType::good) toy->SetPrice(2 * toy->DefaultPrice());
    }
    toy->GetGameObject()->SetActive(true);
    return toy;
}

bool SceneFixture::HoldInPathUntilCaught(Plushko::Toy* toy, double maxSeconds) {
    for (double t = 0; t < maxSeconds; t += Dt) {
        if (toy->Status() != Plushko::ToyStatus::moving) return true;
        Engine::Vector3 p = toy->GetTransform()->Position();
        toy->GetTransform()->SetPosition({objects.claw->GetTransform()->Position().x, p.y, p.z});
        Frame();
    }
    // The last frame may have changed the status after the loop's own check, so it is read once
    // more.
    return toy->Status() != Plushko::ToyStatus::moving;
}

} // namespace PlushkoTest
