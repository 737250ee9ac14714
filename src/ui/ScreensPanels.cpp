// The daily bonus, tutorial and settings panels of BuildScreens.
#include "economy/DailyBonusButton.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/DailyBonusCard.h"
#include "ui/DailyBonusUI.h"
#include "ui/Dialog.h"
#include "ui/RewardFlight.h"
#include "ui/ScreensBuilderParts.h"
#include "ui/SettingsUI.h"
#include "ui/TutorialUI.h"
#include "ui/Widgets.h"

namespace Plushko::ScreenParts {

using Engine::Vector2;
using namespace Widgets;

// The fallback week for BuildDaily when the config lists no days. Each entry is day, type and
// amount. Cards are laid out by position in this list, not by the day number, so keep the entries
// in day order.
std::vector<DailyBonusEntryConfig> DefaultDailyBonus() {
    return {{1, DailyBonusType::money, 200},  {2, DailyBonusType::depth, 1},
            {3, DailyBonusType::money, 500},  {4, DailyBonusType::toys, 1},
            {5, DailyBonusType::money, 1000}, {6, DailyBonusType::offline, 2},
            {7, DailyBonusType::money, 2500}};
}

namespace {

// The unit of the amount depends on the type: {3, money, 500} reads "$500", while {6, offline, 2}
// reads "+2 OFFLINE". The one-character string comes first so that everything after it can be
// appended.
std::string RewardText(const DailyBonusEntryConfig& entry) {
    switch (entry.type) {
    case DailyBonusType::money:
        return std::string(1, '$').append(std::to_string(entry.amount));
    case DailyBonusType::depth:
        return std::string(1, '+').append(std::to_string(entry.amount)).append(" DEPTH");
    case DailyBonusType::toys:
        // Toys are the one reward with a plural: 1 gives "+1 TOY", any other amount, zero
        // included, gives "TOYS".
        return std::string(1, '+')
            .append(std::to_string(entry.amount))
            .append(entry.amount == 1 ? " TOY" : " TOYS");
    case DailyBonusType::offline:
        return std::string(1, '+').append(std::to_string(entry.amount)).append(" OFFLINE");
    }
    // Reached only by a type outside the four cases, which leaves the card's reward label blank.
    // With no default in the switch, a compiler that checks enum switches can point here when a
    // type is added.
    return {};
}

ArtIcon RewardIcon(DailyBonusType type) {
    switch (type) {
    case DailyBonusType::money:
        return ArtIcon::Coin;
    case DailyBonusType::depth:
        return ArtIcon::Depth;
    case DailyBonusType::toys:
        return ArtIcon::Claw;
    case DailyBonusType::offline:
        return ArtIcon::Moon;
    }
    // A type without a case still gets a picture, the gift, so the card never lacks an icon.
    return ArtIcon::Gift;
}

Engine::Color RewardTint(DailyBonusType type) {
    return type == DailyBonusType::money ? Engine::Color::White() : Palette::BlueDark;
}

// Builds one card and joins its two components: the DailyBonusButton holds the reward data and
// points through _view to the DailyBonusCard, which holds the sprites, icon and text. The button
// is what the caller keeps. Position is within the parent's own space and is not affected by the
// card's scale.
DailyBonusButton* DayCard(Engine::Scene& scene, Engine::Transform* parent, const DailyBonusEntryConfig& entry,
                          Vector2 position) {
    // Built at twice its drawn size: the row rests at scale 0.5 and the selected day grows.
    const Vector2 size{420, 500};
    auto* card = Node(scene, "Day" + std::to_string(entry.day), parent, Center, position, size);
    auto* bonus = card->AddComponent<DailyBonusButton>();
    bonus->_day = entry.day;
    bonus->_bonusType = entry.type;
    // The amount goes into exactly one of these two fields and the other is zero. Day 3 gives 500
    // money and 0 upgrade, day 4 gives 0 money and 1 upgrade. A new reward type lands in the
    // upgrade field unless it is handled here.
    bonus->_moneyBonus = entry.type == DailyBonusType::money ? entry.amount : 0;
    bonus->_upgradeBonus = entry.type == DailyBonusType::money ? 0 : entry.amount;
    auto* look = card->AddComponent<DailyBonusCard>();
    bonus->_view = look;
    // Both plates are made at the card's full size, so either fits _image, which starts with the
    // common one.
    look->_commonSprite =
        UiArt::Plate(size, 60, Engine::Color::FromHex(0xfff1e0), Engine::Color::FromHex(0xf3d9c2));
    look->_selectedSprite = UiArt::Plate(size, 60, Engine::Color::FromHex(0xffe680), Palette::Gold);
    look->_image = Picture(card, look->_commonSprite);
    auto* t = card->GetTransform();
    // Sizes on the canvas, for a card shown at its resting scale.
    const float drawn = DailyBonusCard::RestingScale;
    Label(scene, "DayLabel", t, Center, {0, 190}, {380, 90}, "DAY " + std::to_string(entry.day),
          {TypeScale::Small, Palette::Ink, true, false, Engine::TextAnchor::MiddleCenter, 1, false, drawn});
    look->_imageIcon = Picture(scene, "Icon", t, Center, {0, 10}, {230, 230},
                               UiArt::Icon(RewardIcon(entry.type), 230), RewardTint(entry.type));
    // Money in gold, upgrades in pink; outlined, as every reward.
    look->_text =
        Label(scene, "Reward", t, Center, {0, -180}, {400, 100}, RewardText(entry),
              {TypeScale::Small, entry.type == DailyBonusType::money ? Palette::Gold : Palette::Pink, true,
               true, Engine::TextAnchor::MiddleCenter, 1, false, drawn});
    // The scale sits on the card's root, so everything inside is laid out in full-size units. At
    // rest the 420 by 500 card covers 210 by 250, which leaves 16 between neighbours placed 226
    // apart.
    t->SetLocalScale({DailyBonusCard::RestingScale, DailyBonusCard::RestingScale, 1});
    return bonus;
}

} // namespace

// The order of creation under the screen matters, since later nodes lie over earlier ones:
// backdrop, day panel, claim panel, then the balance and the continue button. Moving a block
// changes what covers what.
DailyBonusUI* BuildDaily(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config) {
    auto* screen = Fill(scene, "DailyBonusUI", root);
    auto* daily = screen->AddComponent<DailyBonusUI>();
    auto* st = screen->GetTransform();
    Dim(scene, "Dim", st);
    const Vector2 size{1000, 1380};
    const Vector2 at{0, -20};
    // Below the balance plate (its lower edge 182 from the top, and 24 of air).
    constexpr float belowBalance = 120 + 62 + 24;
    auto dayDialog = Dialog(scene, st, size, Palette::Pink, "DAILY BONUS", at);
    dayDialog.fit->_top = belowBalance;
    auto* pt = dayDialog.panel;
    Label(scene, "Text", pt, Center, {0, 530}, {860, 70}, "Come back every day for bigger rewards!",
          {TypeScale::Body, Palette::Ink, false, false});

    const auto entries = config.dailyBonus.empty() ? DefaultDailyBonus() : config.dailyBonus;
    auto* days = Node(scene, "Days", pt, Center, {0, 150}, {900, 620});
    const int perRow = 4;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int row = static_cast<int>(i) / perRow;
        const int col = static_cast<int>(i) % perRow;
        // The number of cards in this card's own row, so that a short last row is centred too.
        // With seven entries, index 5 is row 1, column 1, and its row holds min(4, 7 - 4) = 3.
        const int inRow = std::min<int>(perRow, static_cast<int>(entries.size()) - row * perRow);
        // Spreads the row evenly about zero: four cards stand at -339, -113, 113 and 339, three at
        // -226, 0 and 226.
        const float x = (col - (inRow - 1) * 0.5f) * 226.f;
        // The rows stand at 150 and -150. Two rows, or eight entries, are what the layout holds: a
        // third would be at -450, which is -300 in the panel, where the collect button stands.
        const float y = 150.f - row * 300.f;
        daily->_dailyBonusButton.push_back(DayCard(scene, days->GetTransform(), entries[i], {x, y}));
    }
    daily->_collectButton =
        PillButton(scene, "Collect", pt, Center, {0, -320}, {560, 160}, GreenButton, "COLLECT", 64).button;

    // The claim panel lies over the day panel, the collect button included, so a day pays once; its
    // backdrop (over the whole window) hides the cards' labels that would mingle with the cheer.
    auto* claim = FillWindow(scene, "ClaimScreen", st);
    Picture(claim, nullptr, Palette::Dim.WithAlpha(0.96f), true);
    auto* ct = claim->GetTransform();
    // Same size, position and top limit as the day panel, so that this one covers it exactly.
    // Change them together.
    auto claimDialog = Dialog(scene, ct, size, Palette::Pink, "DAILY BONUS", at, "ClaimPanel");
    claimDialog.fit->_top = belowBalance;
    // This dialog hangs under the window-wide node, so it is given the daily screen's rect to fit
    // against.
    claimDialog.fit->_screen = Engine::RectTransform::Of(screen);
    auto* cp = claimDialog.panel;
    // A still parent for the beams and sparkles. Only the beams carry the Spinner, so the sparkles
    // twinkle in place instead of turning with them.
    auto* rays = Node(scene, "Rays", cp, Center, {0, 110}, {760, 760});
    Picture(scene, "Beams", rays->GetTransform(), Center, {0, 0}, {760, 760}, UiArt::Rays(760),
            Palette::Gold.WithAlpha(0.6f))
        ->GetGameObject()
        ->AddComponent<Spinner>()
        ->_degreesPerSecond = 16;
    const Vector2 spots[] = {{-270, 190}, {290, 230}, {250, -170}, {-240, -200}, {20, 330}};
    float delay = 0;
    for (Vector2 spot : spots) {
        auto* sparkle = Picture(scene, "Sparkle", rays->GetTransform(), Center, spot, {80, 80},
                                UiArt::Sparkle(80), Engine::Color::FromHex(0xffe27a));
        sparkle->GetGameObject()->AddComponent<Twinkle>()->_delay = delay;
        // Staggers the five sparkles at 0, 0.25, 0.5, 0.75 and 1, so they don't twinkle in step.
        delay += 0.25f;
    }
    Picture(scene, "Glow", cp, Center, {0, 110}, {560, 560}, UiArt::Icon(ArtIcon::Glow, 560));
    // A child of the claim screen, not of the panel, so the panel's offset has to be added by
    // hand: -20 + 500 puts it at 480.
    daily->_winText = Label(scene, "Cheer", ct, Center, at + Vector2{0, 500}, {900, 150}, "YAY!",
                            {TypeScale::Hero, Palette::Gold});
    // On the panel: its own endless pulse scales it within the panel's fit.
    daily->_claimIcon =
        Picture(scene, "ClaimIcon", cp, Center, {0, 110}, {300, 300}, UiArt::Icon(ArtIcon::Gift, 300));
    daily->_claimValue = Label(scene, "ClaimValue", ct, Center, at + Vector2{0, -230}, {900, 140}, "",
                               {TypeScale::Hero, Palette::Gold});
    // The cheer and the value are siblings of the panel, so the fit has to be told of them to
    // treat them along with it.
    claimDialog.fit->_extra = {Engine::RectTransform::Of(daily->_winText->GetGameObject()),
                               Engine::RectTransform::Of(daily->_claimValue->GetGameObject())};
    claim->SetActive(false);
    daily->_claimScreen = claim;

    // Above the claim panel: the balance the coins fly into, and the way back, at the foot of
    // whichever panel shows.
    daily->_balance = BalanceBar(scene, st, 120);
    // Placed from the panel's centre like the cheer: -20 - 525 = -545, while the panel's lower
    // edge is at -20 - 690 = -710.
    daily->_continueButton = PillButton(scene, "Continue", st, Center, at + Vector2{0, -525}, {440, 120},
                                        BlueButton, "CONTINUE", 48)
                                 .button;
    // Set this late because the button has to be created after the claim panel to lie above it.
    dayDialog.fit->_extra = {Engine::RectTransform::Of(daily->_continueButton->GetGameObject())};
    screen->SetActive(false);
    return daily;
}

TutorialUI* BuildTutorial(Engine::Scene& scene, Engine::Transform* root) {
    auto* screen = Fill(scene, "TutorialUI", root);
    auto* tutorial = screen->AddComponent<TutorialUI>();
    tutorial->_tutorialGroup = screen->AddComponent<Engine::CanvasGroup>();
    // The screen starts both transparent and, at the end, inactive, so showing it takes a change
    // to each.
    tutorial->_tutorialGroup->SetAlpha(0);
    auto* st = screen->GetTransform();
    Dim(scene, "Dim", st, 0.6f);
    const Vector2 size{920, 1020};
    // Low enough that its ribbon clears the machine's top bar, which is lowered during the dive.
    auto dialog = Dialog(scene, st, size, Palette::Blue, "HOW TO PLAY", {0, -180});
    dialog.fit->_top = 380 + 24; // the bar stands lowered during the dive
    auto* pt = dialog.panel;
    struct Row {
        ArtIcon icon;
        Engine::Color tint;
        const char* text;
    };
    const Row rows[] = {{ArtIcon::Finger, Palette::BlueDark, "Slide your finger to steer the claw"},
                        {ArtIcon::Plush, Palette::Pink, "Touch toys on the way up to catch them"},
                        {ArtIcon::Coin, Engine::Color::White(), "Every toy pays money for upgrades"}};
    // The rows step down by 210 to 250, 40 and -170. A fourth would be at -380, in the place of
    // the exit button, so it would need a taller panel.
    float y = 250;
    for (const auto& row : rows) {
        Picture(scene, "Icon", pt, Center, {-310, y}, {170, 170}, UiArt::Icon(row.icon, 170), row.tint);
        Label(scene, "Text", pt, Center, {90, y}, {560, 170}, row.text,
              {48, Palette::Ink, true, false, Engine::TextAnchor::MiddleLeft, 1, true})
            ->SetAlignment(Engine::TextAnchor::MiddleLeft);
        y -= 210;
    }
    tutorial->_exitButton =
        PillButton(scene, "Exit", pt, Bottom, {0, 140}, {520, 160}, GreenButton, "GOT IT!", 64).button;
    screen->SetActive(false);
    return tutorial;
}

SettingsUI* BuildSettings(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config) {
    auto* screen = Fill(scene, "SettingsUI", root);
    auto* settings = screen->AddComponent<SettingsUI>();
    settings->_canvasGroup = screen->AddComponent<Engine::CanvasGroup>();
    settings->_canvasGroup->SetAlpha(0);
    settings->_instagramUrl = config.instagramUrl;
    settings->_facebookUrl = config.facebookUrl;
    // Sprites for both states are made once here. The buttons below start with their "on" icons
    // whatever the saved setting is, and SettingsUI gets the images and plates it needs to show
    // the real state.
    settings->_soundOn = UiArt::Icon(ArtIcon::SoundOn, 150);
    settings->_soundOff = UiArt::Icon(ArtIcon::SoundOff, 150);
    settings->_vibroOn = UiArt::Icon(ArtIcon::VibroOn, 150);
    settings->_vibroOff = UiArt::Icon(ArtIcon::VibroOff, 150);
    auto* st = screen->GetTransform();
    auto* dim = Dim(scene, "Dim", st);
    auto* dimButton = dim->GetGameObject()->AddComponent<Engine::Button>();
    // Without this the whole backdrop would react visibly to a press, as a button does.
    dimButton->SetTransition(Engine::SelectionTransition::None);
    // The handler captures the component pointer by value, so it stays usable after this function
    // returns. The backdrop and the close button both end in the same Hide.
    dimButton->OnClick().Subscribe([settings] { settings->Hide(); });

    const Vector2 size{880, 860};
    auto dialog = Dialog(scene, st, size, Palette::Blue, "SETTINGS", {0, 0});
    dialog.fit->_top = 240 + 24; // the main screen's top bar
    auto* pt = dialog.panel;
    auto close = IconButton(scene, "Close", pt, TopRight, {-70, -70}, 110, PinkButton, ArtIcon::Close);
    close.button->OnClick().Subscribe([settings] { settings->Hide(); });

    // A switch that is off greys its plate: the icon says what, the plate says on or off.
    settings->_plateOn = UiArt::Button({230, 230}, Palette::Blue, Palette::BlueDark);
    // Same size as the "on" plate and as the 230 buttons, so swapping plates does not shift or
    // stretch anything.
    settings->_plateOff =
        UiArt::Button({230, 230}, Desaturated(Palette::Blue), Desaturated(Palette::BlueDark));
    auto sound = IconButton(scene, "Sound", pt, Center, {-170, 170}, 230, BlueButton, ArtIcon::SoundOn);
    settings->_imageSoundButton = sound.icon;
    settings->_soundPlate = sound.background;
    sound.button->OnClick().Subscribe([settings] { settings->Mute(); });
    Label(scene, "SoundLabel", pt, Center, {-170, 10}, {300, 60}, "SOUND",
          {TypeScale::Body, Palette::Ink, true, false});
    auto vibro = IconButton(scene, "Vibration", pt, Center, {170, 170}, 230, BlueButton, ArtIcon::VibroOn);
    settings->_imageVibroButton = vibro.icon;
    settings->_vibroPlate = vibro.background;
    vibro.button->OnClick().Subscribe([settings] { settings->MuteVibro(); });
    Label(scene, "VibrationLabel", pt, Center, {170, 10}, {300, 60}, "VIBRATION",
          {TypeScale::Body, Palette::Ink, true, false});

    Label(scene, "Follow", pt, Center, {0, -110}, {700, 60}, "FOLLOW US",
          {TypeScale::Small, Palette::GreyDark, true, false});
    // Both social buttons alike: the icon at the left, the word right after it.
    auto social = [&](const char* name, Vector2 at, ButtonLook look, const char* caption, ArtIcon icon) {
        auto parts =
            PillButton(scene, name, pt, Center, at, {360, 130}, look, caption, 48, UiArt::Icon(icon, 80));
        // The caption is moved after PillButton has laid it out, so these values replace the
        // button's own placing. A longer word than these has to fit the 220 width.
        auto* captionRect = Engine::RectTransform::Of(parts.caption->GetGameObject());
        captionRect->SetAnchoredPosition({64, 6});
        captionRect->SetSizeDelta({220, 100});
        parts.caption->SetAlignment(Engine::TextAnchor::MiddleLeft);
        return parts.button;
    };
    social("Instagram", {-190, -240}, PinkButton, "PHOTOS", ArtIcon::Photo)->OnClick().Subscribe([settings] {
        settings->OpenInstagram();
    });
    social("Facebook", {190, -240}, BlueButton, "NEWS", ArtIcon::Social)->OnClick().Subscribe([settings] {
        settings->OpenFacebook();
    });
    screen->SetActive(false);
    return settings;
}

} // namespace Plushko::ScreenParts
