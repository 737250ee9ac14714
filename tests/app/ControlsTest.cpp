// The whole game on the keys, in the real scene: a dive held and steered, Escape through the
// screens and panels, Tab and Enter on a button, M as the settings' sound switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/Claw.h"
#include "core/Core.h"
#include "core/SessionController.h"
#include "economy/GameServices.h"
#include "engine/core/Scene.h"
#include "engine/input/Gestures.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/KeyControls.h"
#include "engine/ui/UiInput.h"
#include "services/StorageModule.h"
#include "support/Harness.h"
#include "ui/MainUI.h"
#include "ui/SettingsUI.h"
#include "ui/TrophyUI.h"
#include "ui/TutorialUI.h"
#include "ui/UIController.h"

using Engine::Key;
using Engine::Keyboard;
using Plushko::Claw;
using Plushko::GameScreens;
using Plushko::UIController;
using VelvetineCore::StorageModule;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    static constexpr float Dt = 1.f / 60.f;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("plushko-controls-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        Start();
    }
    void TearDown() override {
        harness.reset();
        std::filesystem::remove_all(dir);
    }
    void Start() {
        harness.reset();
        PlushkoTest::Harness::Config config;
        config.dataDir = dir.string();
        config.dt = Dt;
        config.seed = 7;
        harness = std::make_unique<PlushkoTest::Harness>(config);
        ASSERT_TRUE(harness->Started());
        ui = harness->Scene().FindObjectOfType<UIController>(true);
        ASSERT_NE(ui, nullptr);
        auto* core = harness->Scene().FindObjectOfType<Plushko::Core>(true);
        ASSERT_NE(core, nullptr);
        // The start-up steps, the launch cover, and the first idle's screens coming up.
        ASSERT_TRUE(harness->RunUntil([&] { return core->IsStarted(); }, 5));
        Run(1);
    }

    void Run(double seconds) { harness->RunSeconds(seconds); }
    void Key(Engine::Key key, bool shift = false) {
        Keyboard::Press(key, shift);
        harness->RunFrames(1);
        Keyboard::Release(key);
        harness->RunFrames(1);
    }
    Claw* TheClaw() const { return ui->Parts().claw; }
    float ClawX() const { return TheClaw()->ClawTransform()->Position().x; }
    Engine::FocusNavigator& Focus() { return Engine::KeyControls::Find()->Focus(); }
    std::string FocusedName() {
        Engine::Selectable* s = Focus().Focused();
        return s ? s->GetGameObject()->Name() : "";
    }
    bool SettingsOpen() const { return ui->SettingsUi()->GetGameObject()->ActiveSelf(); }
    // Escape out of the first idle's daily bonus onto the main screen.
    void ToMain() {
        ASSERT_TRUE(ui->IsCurrent(GameScreens::Screen::Daily));
        Key(Key::Escape);
        ASSERT_TRUE(harness->RunUntil([&] { return ui->IsCurrent(GameScreens::Screen::Main); }, 2));
        Run(0.4);
    }

    std::filesystem::path dir;
    std::unique_ptr<PlushkoTest::Harness> harness;
    UIController* ui = nullptr;
};

TEST_F(ControlsTest, AHeldSpaceDivesAndTheArrowsSteerTheClimb) {
    // Not while the daily bonus is up: the field takes no finger there.
    Keyboard::Press(Key::Space);
    Run(0.5);
    EXPECT_EQ(TheClaw()->State(), Claw::ClawState::idle);
    Keyboard::Release(Key::Space);
    ToMain();

    Keyboard::Press(Key::Space);
    Run(0.1);
    EXPECT_EQ(TheClaw()->State(), Claw::ClawState::rolling);
    EXPECT_TRUE(ui->IsCurrent(GameScreens::Screen::Score));
    // Down to the bottom, then the first dive's tutorial stops time; Escape closes it.
    ASSERT_TRUE(harness->RunUntil([&] { return ui->TutorialUi()->GetGameObject()->ActiveSelf(); }, 5));
    Key(Key::Escape);
    ASSERT_TRUE(harness->RunUntil([&] { return !ui->TutorialUi()->GetGameObject()->ActiveSelf(); }, 2));
    ASSERT_TRUE(Keyboard::IsHeld(Key::Space));
    ASSERT_EQ(TheClaw()->State(), Claw::ClawState::catching);

    const float start = ClawX();
    Keyboard::Press(Key::Right);
    Run(0.4);
    Keyboard::Release(Key::Right);
    Run(0.2);
    const float right = ClawX();
    EXPECT_GT(right, start + 0.5f);
    Keyboard::Press(Key::A);
    Run(3);
    Keyboard::Release(Key::A);
    Run(0.2);
    EXPECT_NEAR(ClawX(), -TheClaw()->BorderPoint(), 0.05f) << "held long, it stops at the wall";
    // and comes straight back from there: no dead travel past the wall.
    Keyboard::Press(Key::D);
    Run(0.2);
    Keyboard::Release(Key::D);
    Run(0.2);
    EXPECT_GT(ClawX(), -TheClaw()->BorderPoint() + 0.5f);

    Keyboard::Release(Key::Space);
    Run(0.1);
    EXPECT_FALSE(Engine::Gestures::IsTouching());
}

TEST_F(ControlsTest, EscapeClosesEachPanelAndOpensTheSettingsOnTheMainScreen) {
    ToMain();
    Key(Key::Escape);
    Run(0.3);
    EXPECT_TRUE(SettingsOpen());
    EXPECT_TRUE(ui->IsCurrent(GameScreens::Screen::Main)) << "the panel is over the main screen";
    // With the panel up the field takes no finger: Space shows the ring on the panel instead.
    Key(Key::Space);
    EXPECT_EQ(TheClaw()->State(), Claw::ClawState::idle);
    EXPECT_TRUE(Focus().Visible());
    EXPECT_TRUE(Focus().Focused()->GetTransform()->IsChildOf(ui->SettingsUi()->GetTransform()));
    // Every switch and button of the panel is a Tab or an arrow away.
    std::set<std::string> reached;
    for (int i = 0; i < 6; ++i) {
        reached.insert(FocusedName());
        Key(Key::Tab);
    }
    EXPECT_EQ(reached, (std::set<std::string>{"Close", "Sound", "Vibration", "Instagram", "Facebook"}));
    for (int i = 0; i < 8 && FocusedName() != "Close"; ++i)
        Key(Key::Tab);
    ASSERT_EQ(FocusedName(), "Close");
    Key(Key::Down);
    EXPECT_EQ(FocusedName(), "Vibration");
    Key(Key::Left);
    EXPECT_EQ(FocusedName(), "Sound");
    Key(Key::Down);
    EXPECT_EQ(FocusedName(), "Instagram");
    Key(Key::Escape);
    Run(0.3);
    EXPECT_FALSE(SettingsOpen());

    // The collection's back arrow.
    ui->TrophyScreen()->Show();
    Run(0.3);
    Key(Key::Escape);
    Run(0.3);
    EXPECT_TRUE(ui->IsCurrent(GameScreens::Screen::Main));
}

TEST_F(ControlsTest, EveryPanelAndScreenWithAWayBackGivesItToEscape) {
    const auto hasRole = [&](const char* path, Engine::KeyRole role) {
        Engine::GameObject* root = harness->Scene().Find(std::string("Canvas/MachineColumn/") + path);
        if (!root) return false;
        for (Engine::Button* b : harness->Scene().FindObjectsOfType<Engine::Button>(true))
            if (b->Role() == role && b->GetTransform()->IsChildOf(root->GetTransform())) return true;
        return false;
    };
    EXPECT_TRUE(hasRole("MainUI/TopBar", Engine::KeyRole::Settings));
    for (const char* path :
         {"SettingsUI", "TrophyUI", "ReviveUI", "TutorialUI", "DailyBonusUI", "MainUI/RatePanel"})
        EXPECT_TRUE(hasRole(path, Engine::KeyRole::Back)) << path;
    // Screens that only pay out have none: Escape never takes money for the player.
    for (const char* path : {"FinishUI", "OfflineUI", "ScoreUI"})
        EXPECT_FALSE(hasRole(path, Engine::KeyRole::Back)) << path;
}

TEST_F(ControlsTest, TabAndEnterReachAndPressTheButtonsAndNeverDive) {
    ToMain();
    std::vector<std::string> order;
    for (int i = 0; i < 12; ++i) {
        Key(Key::Tab);
        order.push_back(FocusedName());
        if (order.back() == "ToysButton") break;
    }
    ASSERT_EQ(order.back(), "ToysButton");
    EXPECT_EQ(order.front(), "Settings") << "the top bar reads first";
    Key(Key::Return);
    Run(0.3);
    EXPECT_TRUE(ui->IsCurrent(GameScreens::Screen::Trophy));
    EXPECT_EQ(TheClaw()->State(), Claw::ClawState::idle);
    // The ring stays on through the screen change and lands on the new screen.
    EXPECT_TRUE(Focus().Visible());
    EXPECT_TRUE(Focus().Focused()->GetTransform()->IsChildOf(ui->TrophyScreen()->GetTransform()));

    // A mouse move hides the ring; then Space is the finger again.
    Key(Key::Escape);
    Run(0.3);
    harness->FingerMove({10, 10});
    harness->RunFrames(1);
    EXPECT_FALSE(Focus().Visible());
    Keyboard::Press(Key::Space);
    Run(0.2);
    EXPECT_EQ(TheClaw()->State(), Claw::ClawState::rolling);
    Keyboard::Release(Key::Space);
}

TEST_F(ControlsTest, MIsTheSoundSwitchSavedAsThePanelSavesIt) {
    const auto mutedKeys = [] {
        return std::vector<int>{StorageModule::GetValue<int>("mutedFX", -1),
                                StorageModule::GetValue<int>("mutedVOICE", -1),
                                StorageModule::GetValue<int>("mutedMUSIC", -1)};
    };
    ToMain();
    Key(Key::M);
    EXPECT_FALSE(Plushko::GameServices::IsEnabledSounds());
    EXPECT_TRUE(Plushko::SettingsUI::IsSoundMuted());
    const std::vector<int> byKey = mutedKeys();
    EXPECT_EQ(byKey, (std::vector<int>{1, 1, 1}));

    // The panel shows it, and its own switch turns it back on and stores the same keys.
    Key(Key::Escape);
    Run(0.3);
    EXPECT_TRUE(ui->SettingsUi()->IsMute());
    ASSERT_TRUE(Engine::UiInput::ClickButton("Canvas/MachineColumn/SettingsUI/Panel/Sound"));
    EXPECT_EQ(mutedKeys(), (std::vector<int>{0, 0, 0}));
    // M with the panel open flips the panel's switch too.
    Key(Key::M);
    EXPECT_TRUE(ui->SettingsUi()->IsMute());
    EXPECT_EQ(mutedKeys(), byKey);

    // Kept across a restart.
    Start();
    EXPECT_FALSE(Plushko::GameServices::IsEnabledSounds());
    Key(Key::M);
    EXPECT_TRUE(Plushko::GameServices::IsEnabledSounds());
}

} // namespace
