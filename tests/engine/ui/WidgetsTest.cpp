// Toggles, input fields and the UI tweens.
#include "UiFixture.h"

#include "engine/core/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTweens.h"

using namespace Engine;

struct WidgetsTest : UiTest::UiFixture {
    // Runs whole frames, so the time covered can exceed `seconds` by up to about a frame. Checks
    // on a moving value need a tolerance for that.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60)
            Frame();
    }
};

TEST_F(WidgetsTest, AToggleFlipsOnATapAndShowsItsCheckMarkWhileOn) {
    GameObject* canvas = MakeCanvas();
    Image* box = MakeImage("Sound", canvas, {0, 0}, {120, 120});
    auto* toggle = box->GetGameObject()->AddComponent<Toggle>();
    // The check mark lies over the centre of the box, so the first tap falls on a child of the
    // toggle and still has to flip it.
    Image* check = MakeImage("Check", box->GetGameObject(), {0, 0}, {80, 80});
    toggle->SetGraphic(check);
    std::vector<bool> changes;
    toggle->OnValueChanged().Subscribe([&](bool on) { changes.push_back(on); });

    // Nothing has set the state yet: a new toggle starts on, so the first change reported is
    // false.
    EXPECT_TRUE(toggle->IsOn());
    Tap(Centre(box));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->Enabled());
    Tap(Centre(box));
    EXPECT_TRUE(check->Enabled());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));

    toggle->SetIsOn(true); // unchanged: no event
    // Leaves the toggle off without an event, so the tap on the disabled toggle below would show
    // up as a flip to on.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes.size(), 2u);
    toggle->SetInteractable(false);
    Tap(Centre(box));
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(WidgetsTest, AnInputFieldTakesTypedTextWhileFocused) {
    GameObject* canvas = MakeCanvas();
    Image* frame = MakeImage("Name", canvas, {0, 0}, {600, 100});
    auto* field = frame->GetGameObject()->AddComponent<InputField>();
    auto* label =
        MakeRect("Text", frame->GetGameObject(), {0, 0}, {580, 90})->GetGameObject()->AddComponent<Text>();
    // Neither text may take hits, so the tap at the centre lands on the frame that carries the
    // field.
    label->SetRaycastTarget(false);
    auto* hint =
        MakeRect("Hint", frame->GetGameObject(), {0, 0}, {580, 90})->GetGameObject()->AddComponent<Text>();
    hint->SetText("Enter a name");
    hint->SetRaycastTarget(false);
    field->SetTextComponent(label);
    field->SetPlaceholder(hint);
    std::vector<std::string> ended;
    field->OnEndEdit().Subscribe([&](std::string s) { ended.push_back(s); });

    // Without focus, typed text is dropped, not kept for later.
    UiInput::TypeText("ignored");
    EXPECT_EQ(field->GetText(), "");
    Tap(Centre(frame));
    EXPECT_TRUE(field->IsFocused());
    // The way the window forwards the keyboard: through the raw input, which the UI hands on.
    Input::TypeText("Zoë\n");
    // The line break is neither stored nor ends the edit: the backspace below still works, and
    // only one end of edit is recorded at the close. The ë takes two bytes in UTF-8, which is what
    // the backspace check relies on.
    EXPECT_EQ(field->GetText(), "Zoë");
    EXPECT_FALSE(hint->Enabled());
    Input::PressKey(UiKey::Backspace);
    EXPECT_EQ(field->GetText(), "Zo"); // a whole character, not one byte of it
    Frame();
    // Only the start of the label is compared while the field has focus; once the edit has ended,
    // the label must match the text exactly.
    EXPECT_EQ(label->GetText().substr(0, 2), "Zo");

    // A tap elsewhere ends the edit.
    Tap(Canvas::CanvasToScreen(Vector2{540, 200}));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Zo"}));
    EXPECT_EQ(label->GetText(), "Zo");
    UiInput::TypeText("x");
    EXPECT_EQ(field->GetText(), "Zo");
}

TEST_F(WidgetsTest, ContentTypesAndTheLimitFilterWhatIsTyped) {
    struct Case {
        InputContentType type;
        // Counted in characters, not bytes, and 0 means no limit: "pää" fits a limit of 3 although
        // it takes five bytes.
        int limit;
        const char* typed;
        const char* kept;
    };
    // Unwanted characters are skipped one by one and the rest is still taken. "-12-3.4x" keeps the
    // leading minus but loses the second one, the point and the x, which leaves "-1234". A decimal
    // number keeps its first point only.
    const Case cases[] = {
        {InputContentType::Standard, 0, "a b\tc", "a bc"},
        {InputContentType::IntegerNumber, 0, "-12-3.4x", "-1234"},
        {InputContentType::DecimalNumber, 0, "3.1.4", "3.14"},
        {InputContentType::Alphanumeric, 0, "ab_c-9!", "abc9"},
        {InputContentType::Standard, 3, "päär", "pää"},
    };
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Image* frame = MakeImage("Field", canvas, {0, 0}, {600, 100});
        auto* field = frame->GetGameObject()->AddComponent<InputField>();
        field->SetContentType(c.type);
        field->SetCharacterLimit(c.limit);
        // Gives the field focus without a tap, so the typed text reaches it at once.
        field->ActivateInputField();
        UiInput::TypeText(c.typed);
        EXPECT_EQ(field->GetText(), c.kept);
        // The Return key ends the edit here, unlike a line break inside typed text.
        UiInput::PressKey(UiKey::Return);
        EXPECT_FALSE(field->IsFocused());
        frame->GetGameObject()->SetActive(false);
    }
    // Passwords show stars.
    Image* frame = MakeImage("Secret", canvas, {0, 0}, {600, 100});
    auto* field = frame->GetGameObject()->AddComponent<InputField>();
    auto* label =
        MakeRect("Text", frame->GetGameObject(), {0, 0}, {580, 90})->GetGameObject()->AddComponent<Text>();
    field->SetTextComponent(label);
    field->SetContentType(InputContentType::Password);
    // The label changes at once, with no frame in between, and shows one star for each character.
    field->SetText("abc");
    EXPECT_EQ(label->GetText(), "***");
}

TEST_F(WidgetsTest, UiTweensFadeFillAndMoveAndDieWithTheirObject) {
    GameObject* canvas = MakeCanvas();
    Image* ring = MakeImage("Ring", canvas, {0, 0}, {200, 200});
    auto* group = ring->GetGameObject()->AddComponent<CanvasGroup>();
    auto* label = MakeRect("Label", canvas, {0, 0}, {200, 50})->GetGameObject()->AddComponent<Text>();
    RectTransform* arrow = MakeRect("Arrow", canvas, {10, 20}, {50, 50});

    Tweens::Fade(group, 0, 0.15f);
    Tweens::Fade(label, 0.25f, 0.15f);
    Tweens::ColorTo(ring, {1, 0, 0, 1}, 0.15f);
    ring->SetFillMethod(FillMethod::Radial360);
    // This tween and the two moves below last 0.5 s against 0.15 s for the fades and the colour.
    // At about 0.3 s the short ones must be done and the ring still partly filled; at about 0.7 s
    // they have all arrived.
    Tweens::FillAmount(ring, 0, 0.5f);
    // The targets are absolute positions, not offsets. Both tweens run on one rect at the same
    // time, so each may write only its own axis.
    Tweens::AnchorPosY(arrow, 120, 0.5f);
    Tweens::AnchorPosX(arrow, -40, 0.5f);
    Run(0.3f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FLOAT_EQ(label->GetColor().a, 0.25f);
    EXPECT_EQ(ring->GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_GT(ring->FillAmount(), 0);
    Run(0.4f);
    EXPECT_FLOAT_EQ(ring->FillAmount(), 0);
    EXPECT_NEAR(arrow->AnchoredPosition().x, -40, 1e-3f);
    EXPECT_NEAR(arrow->AnchoredPosition().y, 120, 1e-3f);

    // An endless yoyo on a widget ends when the widget's object is destroyed.
    Tween pulse = Tweens::Fade(label, 0, 1.3f).SetLoops(-1, LoopType::Yoyo);
    Run(0.1f);
    EXPECT_TRUE(pulse.IsActive());
    Scene().Destroy(label->GetGameObject());
    Run(0.1f);
    EXPECT_FALSE(pulse.IsActive());
    // A null target gives an inactive tween. The cast picks the overload, as a bare nullptr would
    // not say which kind of target is meant.
    EXPECT_FALSE(Tweens::Fade(static_cast<CanvasGroup*>(nullptr), 1, 1).IsActive());
}

TEST_F(WidgetsTest, ACurveTweenBendsTowardsItsControlPointFromWhereTheRectStandsAtItsStart) {
    GameObject* canvas = MakeCanvas();
    RectTransform* coin = MakeRect("Coin", canvas, {0, 0}, {50, 50});
    // Linear ease: halfway along a quadratic curve from (0, 0) through (400, 0) to (400, 400) lies at
    // (300, 100), off the straight line (200, 200).
    coin->SetAnchoredPosition({-300, -300});
    Tween flight =
        Tweens::AnchorPosCurve(coin, {400, 0}, {400, 400}, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
    Run(0.25f);
    coin->SetAnchoredPosition({0, 0}); // moved during the delay: the curve starts from here
    // One second has now passed, 0.5 s of it delay, so the curve is at its half: 0.25 * start +
    // 0.5 * control + 0.25 * end. The coin moves about 7 units per frame on each axis there, so a
    // tolerance of 20 allows for a frame or two of rounding.
    Run(0.75f);
    EXPECT_NEAR(coin->AnchoredPosition().x, 300, 20);
    EXPECT_NEAR(coin->AnchoredPosition().y, 100, 20);
    // About 1.6 s in all, just past the 0.5 s delay and the 1 s flight, so the coin has to rest
    // exactly on the end point.
    Run(0.6f);
    EXPECT_NEAR(coin->AnchoredPosition().x, 400, 1e-3f);
    EXPECT_NEAR(coin->AnchoredPosition().y, 400, 1e-3f);
    EXPECT_FALSE(flight.IsActive());
    // It dies with the rect's object.
    Tween again = Tweens::AnchorPosCurve(coin, {0, 0}, {0, 0}, 1.f);
    Scene().Destroy(coin->GetGameObject());
    // Far less than the tween's 1 s, so it can be inactive only because its object is gone.
    Run(0.1f);
    EXPECT_FALSE(again.IsActive());
}
