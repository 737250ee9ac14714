#include "app/DesktopControls.h"

#include <algorithm>
#include <cmath>

#include "core/Claw.h"
#include "engine/core/Screen.h"
#include "engine/input/Gestures.h"
#include "engine/ui/KeyControls.h"
#include "ui/SettingsUI.h"
#include "ui/UIController.h"
#include "ui/UiArt.h"

namespace Plushko::App {
namespace {
UIController* Ui() {
    static Engine::Weak<UIController> cached;
    if (UIController* ui = cached.Get()) return ui;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    UIController* ui = runtime ? runtime->GetScene().FindObjectOfType<UIController>(true) : nullptr;
    cached = ui;
    return ui;
}

// A finger there now would start a dive (the main screen is up and the claw waits) or steer one.
bool FieldTakesFinger() {
    UIController* ui = Ui();
    Claw* claw = ui ? ui->Parts().claw : nullptr;
    if (!claw) return false;
    if (claw->State() == Claw::ClawState::idle) return ui->IsCurrent(GameScreens::Screen::Main);
    return true;
}

// The claw follows the finger at twice its travel, up to the shaft's walls: past them the finger
// would only move without effect, so the keys' finger stops where the claw does.
std::pair<float, float> FingerRange(Engine::Vector2 start) {
    const float width = static_cast<float>(Engine::Screen::Width());
    UIController* ui = Ui();
    Claw* claw = ui ? ui->Parts().claw : nullptr;
    if (!claw || !claw->ClawTransform()) return {0.f, width};
    const Engine::Vector3 w0 = Engine::Gestures::TouchToWorld(start, Claw::TouchDepth);
    const Engine::Vector3 w1 = Engine::Gestures::TouchToWorld({start.x + 100, start.y}, Claw::TouchDepth);
    const float perPixel = (w1.x - w0.x) / 100.f;
    if (std::fabs(perPixel) < 1e-6f) return {0.f, width};
    const float x = claw->ClawTransform()->Position().x, border = claw->BorderPoint();
    float a = start.x + (-border - x) / (2 * perPixel), b = start.x + (border - x) / (2 * perPixel);
    if (a > b) std::swap(a, b);
    return {std::clamp(a, 0.f, width), std::clamp(b, 0.f, width)};
}

void ToggleSound() {
    UIController* ui = Ui();
    if (SettingsUI* settings = ui ? ui->SettingsUi() : nullptr) settings->ToggleSound();
}
} // namespace

void InstallGameControls() {
    Engine::KeyControls::SetFieldTakesFinger(FieldTakesFinger);
    Engine::KeyControls::SetFingerRange(FingerRange);
    Engine::KeyControls::SetMuteAction(ToggleSound);
    Engine::FocusRingStyle ring;
    ring.band = Palette::Gold;
    ring.edge = Palette::Ink;
    Engine::UiFocus::SetRingStyle(ring);
}

} // namespace Plushko::App
