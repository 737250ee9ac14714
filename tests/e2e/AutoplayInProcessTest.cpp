// The bot and the recorder on the real authored scene, in process, where a test can look inside.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Autoplay.h"
#include "app/Harness.h"
#include "app/Report.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "scene/ContentLoader.h"
#include "scene/GameScene.h"

namespace {
using namespace Plushko::App;

std::string Dir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() / ("plushko-bot-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    return d.string();
}

bool BuildRealScene(Engine::Scene& scene) {
    auto content = Plushko::ContentLoader::LoadDefault();
    if (!content.Ok()) return false;
    Plushko::BuildGameScene(scene, *content.config);
    return true;
}
} // namespace

TEST(AutoplayInProcess, PlaysDivesAndQuits) {
    Engine::Debug::AddSink(std::make_shared<Engine::ConsoleSink>(false));
    Harness::Config config;
    config.dataDir = Dir("plays");
    config.dt = 1.f / 30;
    config.seed = 7;
    config.clock = Engine::Clock::ParseIso8601("2026-03-02T10:00:00Z");
    config.build = BuildRealScene;
    Harness h(config);
    ASSERT_TRUE(h.Started());
    RunRecorder* recorder = AttachRecorder(h.Scene());
    Autoplay* bot = AttachAutoplay(h.Scene(), {3, 0, ""});
    bool quit = h.RunUntil([&] { return Engine::Application::QuitRequested(); }, 120);
    h.Quit();
    RunFacts facts;
    facts.autoplay = bot->Summary();
    std::printf("%s\n", BuildReport(*recorder, facts).dump(2).c_str());
    EXPECT_TRUE(quit);
    EXPECT_FALSE(bot->SafetyCapHit());
}
#include "economy/ToyBox.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "core/Core.h"
#include "ui/UIController.h"
#include "ui/TrophyUI.h"
TEST(AutoplayInProcess, DebugTrophy) {
    Harness::Config config;
    config.dataDir = Dir("dbg");
    config.dt = 1.f / 30;
    config.seed = 7;
    config.build = BuildRealScene;
    Harness h(config);
    Autoplay* bot = AttachAutoplay(h.Scene(), {3, 0, ""});
    ASSERT_TRUE(h.RunUntil([&] { auto* ui = Plushko::Core::UI(); return ui && ui->CurrentGroup() == ui->TrophyScreen(); }, 100));
    bot->GetGameObject()->SetActive(false);
    h.RunSeconds(1);
    for (auto* box : Plushko::Core::UI()->TrophyScreen()->GetGameObject()->GetComponentsInChildren<Plushko::ToyBox>()) {
        if (box->Status() != Plushko::ToyBoxStatus::newOne) continue;
        auto* rt = box->_boxButton->GetGameObject()->GetComponent<Engine::RectTransform>();
        auto p = rt->ScreenPoint();
        auto* g = Engine::UiInput::RaycastTarget(p);
        std::printf("entry %d at %f %f top=%s interact=%d\n", box->Id(), p.x, p.y, g ? g->GetGameObject()->Name().c_str() : "none", box->_boxButton->IsInteractable());
        h.FingerDown(p); h.RunFrames(1); h.FingerUp(p); h.RunFrames(2);
        std::printf("after tap: %d\n", (int)box->Status());
        box->_boxButton->Click();
        h.RunFrames(2);
        std::printf("after click: %d\n", (int)box->Status());
    }
}
