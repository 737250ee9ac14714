/*
 * Keeps one line of text, a focus flag and the label that shows them. Set and typed text pass
 * through the same filter before being stored, so the stored text is made of whole code points
 * without control characters. A change is stored, then shown by Refresh, and only then announced,
 * so listeners find the new state in place. Focus is also recorded in the UI system, and
 * activating or deactivating the field keeps the two records in step.
 */
#include "engine/ui/InputField.h"

#include <cmath>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {
// Splits UTF-8 into code points (each kept as its bytes); malformed bytes are dropped.
std::vector<std::string_view> CodePoints(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 0x6, so "é" (C3 A9) takes two bytes. A
        // stray continuation byte such as 0xA9 fits no pattern and gets 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!ok) {
            // Skips one byte, not the claimed length, so text after a broken sequence survives: C3
            // 41 loses C3 and keeps "A".
            ++i;
            continue;
        }
        // The views point into `s` and are good only while its bytes stay unchanged.
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}
bool IsDigit(std::string_view cp) {
    return cp.size() == 1 && cp[0] >= '0' && cp[0] <= '9';
}
bool IsAsciiAlnum(std::string_view cp) {
    if (cp.size() != 1) return false;
    char c = cp[0];
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

// Appends what passes to `existing`, which is counted but not checked again. With a limit of 3,
// "ab" plus "cde" gives "abc".
std::string InputField::Filter(std::string_view utf8, const std::string& existing) const {
    std::string out = existing;
    size_t count = CodePoints(existing).size();
    for (std::string_view cp : CodePoints(utf8)) {
        if (_characterLimit > 0 && static_cast<int>(count) >= _characterLimit) break;
        // One line only, and no control characters.
        if (cp.size() == 1 && (static_cast<unsigned char>(cp[0]) < 0x20 || cp[0] == 0x7f)) continue;
        bool accept = true;
        switch (_contentType) {
        case InputContentType::IntegerNumber:
            // The sign is tested against the result so far, not the input: "1-2" becomes "12",
            // while "x-5" becomes "-5".
            accept = IsDigit(cp) || (cp == "-" && out.empty());
            break;
        case InputContentType::DecimalNumber:
            accept = IsDigit(cp) || (cp == "-" && out.empty()) ||
                     (cp == "." && out.find('.') == std::string::npos);
            break;
        case InputContentType::Alphanumeric:
            accept = IsAsciiAlnum(cp);
            break;
        default:
            break;
        }
        if (!accept) continue;
        out.append(cp);
        ++count;
    }
    return out;
}

void InputField::SetText(std::string text) {
    std::string filtered = Filter(text, {});
    if (filtered == _text) return;
    _text = std::move(filtered);
    Refresh();
    InvokeGuarded(_onValueChanged, "InputField " + Name(), _text);
}

void InputField::SetTextWithoutNotify(std::string text) {
    _text = Filter(text, {});
    Refresh();
}

void InputField::SetTextComponent(Text* text) {
    _textComponent = text;
    Refresh();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    _placeholder = placeholder;
    Refresh();
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = std::max(0, limit);
    // Filters the current text again, so a lower limit cuts it at once and raises the change
    // event.
    SetText(_text);
}

void InputField::SetContentType(InputContentType type) {
    _contentType = type;
    SetText(_text);
}

void InputField::ActivateInputField() {
    if (_focused || !IsInteractable()) return;
    UiSystem* system = UiSystem::Install();
    if (!system) return;
    _focused = true;
    system->SetFocusedField(this);
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the system is told, so a call back into this method stops at the guard and
    // editing ends once.
    _focused = false;
    if (UiSystem* system = UiSystem::Find(); system && system->FocusedField() == this)
        system->SetFocusedField(nullptr);
    Refresh();
    InvokeGuarded(_onEndEdit, "InputField " + Name(), _text);
}

void InputField::AppendText(std::string_view utf8) {
    if (!_focused) return;
    std::string next = Filter(utf8, _text);
    if (next == _text) return;
    _text = std::move(next);
    Refresh();
    InvokeGuarded(_onValueChanged, "InputField " + Name(), _text);
}

void InputField::ProcessKey(UiKey key) {
    if (!_focused) return;
    switch (key) {
    case UiKey::Backspace: {
        auto cps = CodePoints(_text);
        if (cps.empty()) return;
        // Drops the last character with all its bytes: "aé" is three bytes and its last view two,
        // so one byte stays.
        _text.resize(_text.size() - cps.back().size());
        Refresh();
        InvokeGuarded(_onValueChanged, "InputField " + Name(), _text);
        break;
    }
    case UiKey::Return:
    case UiKey::Escape:
        DeactivateInputField();
        break;
    }
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

void InputField::LateUpdate() {
    // The caret blinks with time alone, so the label needs renewing even when no key arrives.
    if (_focused) Refresh();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Refresh() {
    if (Graphic* placeholder = _placeholder.Get()) placeholder->SetEnabled(_text.empty());
    Text* label = _textComponent.Get();
    if (!label) return;
    std::string shown =
        _contentType == InputContentType::Password ? std::string(CodePoints(_text).size(), '*') : _text;
    if (_focused) {
        // Even phases show the caret: at 0.3 s the phase is 0 and it shows, at 0.6 s it is 1 and
        // it is hidden.
        auto phase = static_cast<long long>(std::floor(Time::UnscaledTimeSinceStart() / CaretBlinkSeconds));
        if (phase % 2 == 0) shown += "|";
    }
    label->SetText(std::move(shown));
}

} // namespace Engine
