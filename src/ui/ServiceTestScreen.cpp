/*
 * Builds the service test screen as a full-size root holding a title, a live status line and five
 * cards stacked from the top down. Small helpers make a card, a button, a text field or a check
 * box at a position measured from the card's centre. The builder puts an IntegrationTest component
 * on the root first, because the button and toggle callbacks capture its pointer and forward to
 * its methods. Controls that the component needs later are stored in its fields as they are made.
 * The status line looks after itself through a component that polls the services on update.
 */
#include "ui/ServiceTestScreen.h"

#include <functional>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/video/VideoPlayer.h"
#include "promo/CrossPromo.h"
#include "sdk/gameservices/GamePlatform.h"
#include "services/InternetChecker.h"
#include "services/StorageModule.h"
#include "ui/IntegrationTest.h"
#include "ui/ScreenTools.h"
#include "ui/Widgets.h"

namespace Plushko {
namespace {
using Engine::Vector2;
using namespace Widgets;

// What a tester needs to read the other buttons' results: connection, sign-in, cloud state.
class ServiceStatus : public Engine::Component {
public:
    // Assigned by the builder after the component already exists, hence the null check in Update.
    Engine::Text* label = nullptr;
    void Update() override {
        if (!label) return;
        const bool online = VelvetineCore::InternetChecker::InternetAvailable();
        const bool signedIn = Sdk::GameServices::Platform::IsAuthenticated();
        std::string text = std::string("Internet ") + (online ? "on" : "off") + "  \u00B7  " +
                           (signedIn ? "signed in" : "signed out");
        // The cloud part is left out until storage is initialized, so a missing "cloud" in the
        // line tells the tester that storage is not up yet.
        if (VelvetineCore::StorageModule::IsInitialized())
            text += std::string("  \u00B7  cloud ") +
                    (VelvetineCore::StorageModule::SyncedToCloud() ? "up to date" : "write pending");
        // The string is rebuilt on every update, but the label is touched only when the words
        // differ.
        if (text != label->GetText()) label->SetText(std::move(text));
    }
};

constexpr float CardWidth = 1000;
// Three of these and two gaps of 20 make 910, which leaves 45 free on either side of a 1000 wide
// card.
constexpr Vector2 ButtonSize{290, 100};

// The height travels with the transform because controls are placed from the card's centre, so
// finding a row from the top edge needs half of it.
struct Card {
    Engine::Transform* t = nullptr;
    float height = 0;
};

// A cream card whose top edge sits `top` below the screen's top, with its title.
Card MakeCard(Engine::Scene& scene, Engine::Transform* root, const char* name, const char* title, float top,
              float height, Engine::Color rim) {
    // Pictures are placed by their centre: with top 184 and height 350 the centre lies at -359, so
    // the card covers 184 to 534 below the screen's top.
    auto* card = Picture(scene, name, root, Widgets::Top, {0, -top - height / 2}, {CardWidth, height},
                         UiArt::Panel({CardWidth, height}, rim));
    // The title box is 900 wide and centred at -500 + 44 + 450 = -6, so its left-aligned text
    // begins at -456, 44 in from the card's edge.
    Label(scene, "Title", card->GetTransform(), Widgets::Top, {-CardWidth / 2 + 44 + 450, -58}, {900, 60},
          title, {TypeScale::Body, Palette::Ink, true, false, Engine::TextAnchor::MiddleLeft, 0});
    return {card->GetTransform(), height};
}

// Rows count from the card's top; columns are -1, 0, 1 for three buttons a row.
Vector2 Slot(const Card& card, int row, float column) {
    // In a card 350 high, row 0 lies at 175 - 140 = 35 and row 1 at -85; column -1 gives x = -310.
    // The 140 leaves 90 above the first row's buttons for the title.
    return {column * (ButtonSize.x + 20), card.height / 2 - 140 - row * (ButtonSize.y + 20)};
}

Engine::Button* Action(Engine::Scene& scene, const Card& card, const char* name, const char* caption,
                       Vector2 at, ButtonLook look, std::function<void()> onClick,
                       Vector2 size = ButtonSize) {
    // Every caption of the screen in one size: the texts are short enough for it.
    ButtonParts parts = PillButton(scene, name, card.t, Center, at, size, look, caption, TypeScale::Small);
    parts.caption->SetFitSteps({TypeScale::Small}, TypeScale::Small);
    parts.button->OnClick().Subscribe(std::move(onClick));
    return parts.button;
}

// The plate carries the input field, and the typed text and the placeholder are two labels of the
// same size laid over each other inside it, 20 in from either side.
Engine::InputField* Field(Engine::Scene& scene, const Card& card, const char* name, Vector2 at, Vector2 size,
                          const char* placeholder) {
    auto* back = Picture(scene, name, card.t, Center, at, size,
                         UiArt::Plate(size, 26, Engine::Color::White(), Palette::Cream));
    // The input field sits on this plate, so the plate itself has to receive the touch.
    back->SetRaycastTarget(true);
    auto* field = back->GetGameObject()->AddComponent<Engine::InputField>();
    auto* text =
        Label(scene, "Text", back->GetTransform(), Center, {0, 0}, {size.x - 40, size.y - 16}, "",
              {TypeScale::Small, Engine::Color::Black(), false, false, Engine::TextAnchor::MiddleLeft, 0});
    auto* hint = Label(
        scene, "Placeholder", back->GetTransform(), Center, {0, 0}, {size.x - 40, size.y - 16}, placeholder,
        {TypeScale::Small, Palette::GreyDark, false, false, Engine::TextAnchor::MiddleLeft, 0});
    // Keeps a long key or value on one line, since the box is one line high.
    text->SetWrap(false);
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    field->SetCharacterLimit(64);
    return field;
}

// The name is both the node's name in the tree and the caption beside the box, so changing the
// prefix changes the control's path as well as what the tester reads.
Engine::Toggle* Check(Engine::Scene& scene, const Card& card, int index, Vector2 at,
                      std::function<void(bool)> onChange) {
    const std::string name = std::string(IntegrationTest::ToggleKeyPrefix) + std::to_string(index);
    // The box, then its key's name after a gap: [76][16][text].
    auto* node = Node(scene, name, card.t, Center, at, {226, 100});
    Picture(scene, "Rim", node->GetTransform(), Center, {-75, 0}, {76, 76},
            UiArt::Plate({76, 76}, 20, Palette::Grey, Palette::GreyDark));
    // Smaller than the rim by 14, which leaves a border of 7 all round. This inner box, not the
    // whole node, takes the tap.
    auto* box = Picture(scene, "Box", node->GetTransform(), Center, {-75, 0}, {62, 62},
                        UiArt::Plate({62, 62}, 15, Engine::Color::White(), Palette::Cream));
    box->SetRaycastTarget(true);
    auto* mark = Picture(scene, "Mark", box->GetTransform(), Center, {0, 0}, {42, 42},
                         UiArt::Plate({42, 42}, 10, Palette::Green, Palette::GreenDark));
    // The rim spans -113 to -37, and 16 further the text starts at -21; adding half its width of
    // 140 gives the centre, 49.
    Label(scene, "Key", node->GetTransform(), Center, {-21 + 70, 0}, {140, 56}, name,
          {TypeScale::Tiny, Palette::Ink, true, false, Engine::TextAnchor::MiddleLeft, 0});
    auto* toggle = box->GetGameObject()->AddComponent<Engine::Toggle>();
    toggle->SetGraphic(mark);
    // Set silently and before the handler is subscribed, so building the screen does not run a
    // toggle operation.
    toggle->SetIsOnWithoutNotify(false);
    toggle->OnValueChanged().Subscribe(std::move(onChange));
    return toggle;
}
} // namespace

IntegrationTest* BuildServiceTestScreen(Engine::Scene& scene, Engine::Transform* canvasRoot) {
    auto* root = Fill(scene, "ServiceTest", canvasRoot);
    Picture(root, UiArt::Plate({1080, 1920}, 1, Engine::Color::FromHex(0x3A2470),
                               Engine::Color::FromHex(0x160C2A)));
    // Has to exist before the first button is made: the callbacks below copy this pointer.
    auto* test = root->AddComponent<IntegrationTest>();
    Engine::Transform* t = root->GetTransform();

    Label(scene, "Title", t, Widgets::Top, {0, -86}, {900, 96}, "Service test", {TypeScale::Title});
    auto* status = Label(scene, "Status", t, Widgets::Top, {0, -156}, {960, 44}, "",
                         {TypeScale::Small, Palette::Cream.WithAlpha(0.85f), false, false,
                          Engine::TextAnchor::MiddleCenter, 0});
    status->GetGameObject()->AddComponent<ServiceStatus>()->label = status;

    // The bottom stays free for the ad network's banner.
    float top = 184;
    // With this gap the cards start at 184, 554, 924, 1174 and 1414, and the last one ends at
    // 1754, leaving 166 of the 1920 below it. A taller card pushes down those after it and eats
    // into that space.
    const float gap = 20;
    Card ads = MakeCard(scene, t, "Ads", "Ads", top, 350, Palette::Pink);
    top += ads.height + gap;
    Action(scene, ads, "TestAdapters", "Test adapters", Slot(ads, 0, -1), BlueButton,
           [test] { test->TestAdapters(); });
    Action(scene, ads, "ShowBanner", "Show banner", Slot(ads, 0, 0), BlueButton,
           [test] { test->ShowBanner(); });
    Action(scene, ads, "HideBanner", "Hide banner", Slot(ads, 0, 1), BlueButton,
           [test] { test->HideBanner(); });
    test->InterShow = Action(scene, ads, "ShowInter", "Interstitial", Slot(ads, 1, -1), GoldButton,
                             [test] { test->ShowInter(); });
    test->RV =
        Action(scene, ads, "ShowRV", "Show video", Slot(ads, 1, 0), GreenButton, [test] { test->ShowRV(); });
    // Grey until the ads provider first reports on availability.
    test->RV2 = Action(scene, ads, "RVAvailable", "Video ready", Slot(ads, 1, 1), GreyButton, [] {});
    // Their colour says available or not: no greyed picture over it.
    test->RV->SetDisabledSprite(nullptr);
    test->RV2->SetDisabledSprite(nullptr);
    // Both looks are made here at the button's own size, so swapping one for the other does not
    // change its shape.
    test->availableLook = UiArt::Button(ButtonSize, Palette::Green, Palette::GreenDark);
    test->unavailableLook = UiArt::Button(ButtonSize, Palette::Red, Engine::Color::FromHex(0xb02a2a));

    Card remote = MakeCard(scene, t, "Remote", "Analytics and remote config", top, 350, Palette::Blue);
    top += remote.height + gap;
    // Centred in the middle column and 910 wide, it covers the span of three ordinary buttons with
    // their gaps.
    Action(scene, remote, "SendEvent", "Send test event", Slot(remote, 0, 0), PurpleButton,
           [test] { test->TestSendEvent(); }, {910, ButtonSize.y});
    // The row shares the same 910: a field from -455 to -135, the button from -110 to 110 and the
    // second field from 135 to 455, with gaps of 25.
    test->RemoteKey =
        Field(scene, remote, "RemoteKey", {-295, Slot(remote, 1, 0).y}, {320, 96}, "Remote key");
    Action(scene, remote, "GetValue", "Get value", {0, Slot(remote, 1, 0).y}, GoldButton,
           [test] { test->RemoteConfigGetValue(); }, {220, ButtonSize.y});
    test->RemoteValue = Field(scene, remote, "RemoteValue", {295, Slot(remote, 1, 0).y}, {320, 96}, "Value");

    Card games = MakeCard(scene, t, "GameServices", "Game services and cloud save", top, 230, Palette::Green);
    top += games.height + gap;
    Action(scene, games, "ShowLeaderboard", "Leaderboards", Slot(games, 0, -1), GreenButton,
           [test] { test->ShowLeaderboard(); });
    Action(scene, games, "SavedGames", "Saved games", Slot(games, 0, 0), GreenButton,
           [test] { test->ShowCloudSaveGameUI(); });
    Action(scene, games, "RestoreFromCloud", "From cloud", Slot(games, 0, 1), GreenButton,
           [test] { test->RestoreFromCloud(); });

    Card keys = MakeCard(scene, t, "CloudKeys", "Synchronizable keys", top, 220, Palette::Gold);
    top += keys.height + gap;
    using Handler = void (IntegrationTest::*)(bool);
    // The order matters: the entry at position i serves the check box with index i, so index 2
    // runs ToggleClicked3.
    const Handler handlers[] = {&IntegrationTest::ToggleClicked1, &IntegrationTest::ToggleClicked2,
                                &IntegrationTest::ToggleClicked3, &IntegrationTest::ToggleClicked4};
    for (int i = 0; i < 4; ++i) {
        // Copied for the lambda to hold by value, because the array is gone once this function
        // returns.
        Handler handler = handlers[i];
        // Centres fall at -351, -117, 117 and 351; nodes 226 wide at a step of 234 leave 8 between
        // them. Pushing in loop order keeps a toggle's position in the list equal to its index.
        test->Toggles.push_back(Check(scene, keys, i, {-351.f + i * 234.f, keys.height / 2 - 140},
                                      [test, handler](bool on) { (test->*handler)(on); }));
    }

    Card promo = MakeCard(scene, t, "Promo", "Cross promotion", top, 340, Palette::Purple);
    Action(scene, promo, "ShowPromo", "Show promo", {-310, 16}, PinkButton, [test] { test->ShowPromo(); },
           {ButtonSize.x, 90});
    // One button height of 90 and a gap of 18 below the one above, which puts it at y = -92.
    Action(scene, promo, "HidePromo", "Hide promo", {-310, 16 - 90 - 18}, GreyButton,
           [test] { test->HidePromo(); }, {ButtonSize.x, 90});
    auto* frame =
        Picture(scene, "PromoFrame", promo.t, Center, {250, -22}, {250, 256},
                UiArt::Plate({250, 256}, 24, Palette::Ink.WithAlpha(0.15f), Palette::Ink.WithAlpha(0.25f)));
    // Narrower than the card, which covers it whole once shown.
    Label(scene, "Hint", frame->GetTransform(), Center, {0, 0}, {170, 150}, "promo videos\nappear here",
          {TypeScale::Tiny, Palette::GreyDark, false, false});
    // The same card the main screen hosts, inactive until shown, whole inside its frame.
    const float scale = 236.f / PromoCardSize.y;
    // The scale brings the card's height to 236, leaving 10 above and below inside the 256 high
    // frame.
    auto* crossPromo = BuildPromoCard(scene, frame->GetTransform(), Center, {0, 0}, scale);
    test->crossPromo = crossPromo;
    return test;
}

} // namespace Plushko
