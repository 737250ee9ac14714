/*
 * Answers hit tests through the UI system's raycast, and drives buttons and the focused input
 * field for callers outside the UI. Button calls start from a scene path and share one lookup,
 * then either click the button directly or feed the raw pointer. Typed text and keys go to the
 * field that holds the focus, and are dropped when there is none.
 */
#include "engine/ui/UiInput.h"

#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

bool UiInput::IsPointerOverRaycastTarget(Vector2 screen) {
    return UiSystem::Raycast(screen) != nullptr;
}

Graphic* UiInput::RaycastTarget(Vector2 screen) {
    return UiSystem::Raycast(screen);
}

Button* UiInput::FindButton(std::string_view path) {
    Runtime* runtime = Runtime::Current();
    GameObject* go = runtime ? runtime->GetScene().Find(path) : nullptr;
    Button* button = go ? go->GetComponent<Button>() : nullptr;
    if (!button) Debug::LogWarning(std::string(NoButtonLog) + std::string(path));
    return button;
}

bool UiInput::ClickButton(std::string_view path) {
    Button* button = FindButton(path);
    if (!button) return false;
    if (!button->Click()) {
        Debug::LogWarning(std::string(ButtonRefusedLog) + std::string(path));
        return false;
    }
    return true;
}

bool UiInput::TapButton(std::string_view path) {
    Button* button = FindButton(path);
    if (!button) return false;
    // The button's point is read outside the frame's own layout pass, so one moved since then
    // could otherwise be tapped at its old place.
    UiSystem::UpdateLayout();
    Vector2 at = RectTransform::Of(button->GetGameObject())->ScreenPoint();
    Input::SetPointer(true, at);
    Input::SetPointer(false, at);
    return true;
}

void UiInput::TypeText(std::string_view utf8) {
    if (UiSystem* system = UiSystem::Find())
        if (InputField* field = system->FocusedField()) field->AppendText(utf8);
}

void UiInput::PressKey(UiKey key) {
    if (UiSystem* system = UiSystem::Find())
        if (InputField* field = system->FocusedField()) field->ProcessKey(key);
}

} // namespace Engine
