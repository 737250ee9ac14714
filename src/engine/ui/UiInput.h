#pragma once
// The UI's answers for the rest of the program: whether a screen point is over the UI, finding and
// pressing buttons by object path (the test harness and tools), and keyboard text for input fields.
#include <string_view>

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/ui/InputField.h"

namespace Engine {

class Button;
class Graphic;

class UiInput {
public:
    static constexpr const char* NoButtonLog = "UiInput: no button at ";
    static constexpr const char* ButtonRefusedLog = "UiInput: button not interactable: ";

    // True when a touch at this screen point would land on a UI raycast target.
    static bool IsPointerOverRaycastTarget(Vector2 screen);
    // The top-most raycast target there, or null.
    static Graphic* RaycastTarget(Vector2 screen);

    // The button on the object at a scene path ("Canvas/Main/Play"), or null (logged).
    static Button* FindButton(std::string_view path);
    // Raises the button's click directly; false (logged) when it is missing or not interactable.
    static bool ClickButton(std::string_view path);
    // Queues a real tap at the button's centre through the raw pointer: the press lands on the next
    // frame and the release on the one after, so whatever covers the button gets the tap instead.
    static bool TapButton(std::string_view path);

    // Keyboard input for the focused input field (the window driver forwards text events here).
    static void TypeText(std::string_view utf8);
    static void PressKey(UiKey key);
};

} // namespace Engine
