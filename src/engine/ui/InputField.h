#pragma once
// A one-line text entry. A tap focuses it; typed text arrives through UiInput (the window driver
// forwards the keyboard to Input, which the UI hands on there) and is checked against the content type and
// the character limit.
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Text;

enum class InputContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };

class InputField : public Selectable {
public:
    static constexpr float CaretBlinkSeconds = 0.53f;

    const std::string& GetText() const { return _text; }
    // Filtered by the content type and cut at the limit; raises OnValueChanged when it changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    // The label that shows the text, and what is shown while the text is empty.
    void SetTextComponent(Text* text);
    Text* TextComponent() const { return _textComponent.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    // In characters (code points); 0 means no limit.
    void SetCharacterLimit(int limit);
    int CharacterLimit() const { return _characterLimit; }
    void SetContentType(InputContentType type);
    InputContentType ContentType() const { return _contentType; }

    Event<std::string>& OnValueChanged() { return _onValueChanged; }
    // Editing ended: return, escape, focus moved elsewhere, or the field was disabled.
    Event<std::string>& OnEndEdit() { return _onEndEdit; }

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    // Characters as the keyboard delivers them (UTF-8); ignored unless focused.
    void AppendText(std::string_view utf8);
    void ProcessKey(UiKey key);

    void OnPointerClick(const PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;
    bool ReceivesUpdates() const override { return true; }

private:
    std::string Filter(std::string_view utf8, const std::string& existing) const;
    void Refresh();

    std::string _text;
    Weak<Text> _textComponent;
    Weak<Graphic> _placeholder;
    int _characterLimit = 0;
    InputContentType _contentType = InputContentType::Standard;
    bool _focused = false;
    Event<std::string> _onValueChanged;
    Event<std::string> _onEndEdit;
};

} // namespace Engine
