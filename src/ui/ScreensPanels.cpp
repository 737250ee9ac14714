// The daily bonus, tutorial and settings panels of BuildScreens.
#include "economy/DailyBonusButton.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/DailyBonusCard.h"
#include "ui/DailyBonusUI.h"
#include "ui/ScreensBuilderParts.h"
#include "ui/SettingsUI.h"
#include "ui/TutorialUI.h"
#include "ui/Widgets.h"

namespace Plushko::ScreenParts {

using Engine::Vector2;
using namespace Widgets;

std::vector<DailyBonusEntryConfig> DefaultDailyBonus() {
    return {{1, DailyBonusType::money, 200},  {2, DailyBonusType::depth, 1},
            {3, DailyBonusType::money, 500},  {4, DailyBonusType::toys, 1},
            {5, DailyBonusType::money, 1000}, {6, DailyBonusType::offline, 2},
            {7, DailyBonusType::money, 2500}};
}

namespace {

std::string RewardText(const DailyBonusEntryConfig& entry) {
    switch (entry.type) {
    case DailyBonusType::money:
        return std::string(1, '$').append(std::to_string(entry.amount));
    case DailyBonusType::depth:
        return std::string(1, '+').append(std::to_string(entry.amount)).append(" DEPTH");
    case DailyBonusType::toys:
        return std::string(1, '+').append(std::to_string(entry.amount)).append(" TOYS");
    case DailyBonusType::offline:
        return std::string(1, '+').append(std::to_string(entry.amount)).append(" OFFLINE");
    }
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
    return ArtIcon::Gift;
}

Engine::Color RewardTint(DailyBonusType type) {
    return type == DailyBonusType::money ? Engine::Color::White() : Palette::BlueDark;
}

DailyBonusButton* DayCard(Engine::Scene& scene, Engine::Transform* parent, const DailyBonusEntryConfig& entry,
                          Vector2 position) {
    // Built at twice its drawn size: the row rests at scale 0.5 and the selected day grows.
    const Vector2 size{420, 500};
    auto* card = Node(scene, "Day" + std::to_string(entry.day), parent, Center, position, size);
    auto* bonus = card->AddComponent<DailyBonusButton>();
    bonus->_day = entry.day;
    bonus->_bonusType = entry.type;
    bonus->_moneyBonus = entry.type == DailyBonusType::money ? entry.amount : 0;
    bonus->_upgradeBonus = entry.type == DailyBonusType::money ? 0 : entry.amount;
    auto* look = card->AddComponent<DailyBonusCard>();
    bonus->_view = look;
    look->_commonSprite =
        UiArt::Plate(size, 60, Engine::Color::FromHex(0xfff1e0), Engine::Color::FromHex(0xf3d9c2));
    look->_selectedSprite = UiArt::Plate(size, 60, Engine::Color::FromHex(0xffe680), Palette::Gold);
    look->_image = Picture(card, look->_commonSprite);
    auto* t = card->GetTransform();
    Label(scene, "DayLabel", t, Center, {0, 190}, {380, 90}, "DAY " + std::to_string(entry.day),
          {76, Palette::Ink, true, false});
    look->_imageIcon = Picture(scene, "Icon", t, Center, {0, 10}, {230, 230},
                               UiArt::Icon(RewardIcon(entry.type), 230), RewardTint(entry.type));
    look->_text = Label(scene, "Reward", t, Center, {0, -180}, {400, 100}, RewardText(entry),
                        {70, Palette::PinkDark, true, false});
    t->SetLocalScale({DailyBonusCard::RestingScale, DailyBonusCard::RestingScale, 1});
    return bonus;
}

} // namespace

DailyBonusUI* BuildDaily(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config) {
    auto* screen = Fill(scene, "DailyBonusUI", root);
    auto* daily = screen->AddComponent<DailyBonusUI>();
    auto* st = screen->GetTransform();
    Dim(scene, "Dim", st);
    const Vector2 size{1000, 1240};
    auto* panel = Node(scene, "Panel", st, Center, {0, 60}, size);
    Picture(panel, UiArt::Panel(size, Palette::Pink), Engine::Color::White(), true);
    auto* pt = panel->GetTransform();
    auto* ribbon = Picture(scene, "Ribbon", pt, Top, {0, -10}, {800, 140},
                           UiArt::Button({800, 140}, Palette::Pink, Palette::PinkDark));
    Label(scene, "Title", ribbon->GetTransform(), Center, {0, 8}, {760, 110}, "DAILY BONUS", {72});
    Label(scene, "Text", pt, Top, {0, -200}, {860, 70}, "Come back every day for bigger rewards!",
          {40, Palette::Ink, false, false});

    const auto entries = config.dailyBonus.empty() ? DefaultDailyBonus() : config.dailyBonus;
    auto* days = Node(scene, "Days", pt, Center, {0, 40}, {960, 600});
    const int perRow = 4;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int row = static_cast<int>(i) / perRow;
        const int col = static_cast<int>(i) % perRow;
        const int inRow = std::min<int>(perRow, static_cast<int>(entries.size()) - row * perRow);
        const float x = (col - (inRow - 1) * 0.5f) * 235.f;
        const float y = 140.f - row * 290.f;
        daily->_dailyBonusButton.push_back(DayCard(scene, days->GetTransform(), entries[i], {x, y}));
    }
    daily->_collectButton =
        PillButton(scene, "Collect", pt, Bottom, {0, 170}, {560, 160}, GreenButton, "COLLECT", 70).button;

    // The claim panel covers the whole screen, the collect button included, so a day pays once.
    auto* claim = FillWindow(scene, "ClaimScreen", st);
    // Near opaque: the cheer and the amount must not mingle with the day cards' labels under them.
    Picture(claim, nullptr, Palette::Dim.WithAlpha(0.97f), true);
    auto* ct = claim->GetTransform();
    Picture(scene, "Glow", ct, Center, {0, 160}, {620, 620}, UiArt::Icon(ArtIcon::Glow, 620));
    daily->_winText = Label(scene, "Cheer", ct, Center, {0, 560}, {960, 170}, "YAY!", {130, Palette::Gold});
    daily->_claimIcon =
        Picture(scene, "ClaimIcon", ct, Center, {0, 160}, {300, 300}, UiArt::Icon(ArtIcon::Gift, 300));
    daily->_claimValue = Label(scene, "ClaimValue", ct, Center, {0, -140}, {900, 140}, "", {100});
    claim->SetActive(false);
    daily->_claimScreen = claim;

    // Above the claim panel: the way back stays open.
    daily->_continueButton =
        PillButton(scene, "Continue", st, Bottom, {0, 150}, {520, 140}, BlueButton, "CONTINUE", 60).button;
    screen->SetActive(false);
    return daily;
}

TutorialUI* BuildTutorial(Engine::Scene& scene, Engine::Transform* root) {
    auto* screen = Fill(scene, "TutorialUI", root);
    auto* tutorial = screen->AddComponent<TutorialUI>();
    tutorial->_tutorialGroup = screen->AddComponent<Engine::CanvasGroup>();
    tutorial->_tutorialGroup->SetAlpha(0);
    auto* st = screen->GetTransform();
    Dim(scene, "Dim", st, 0.6f);
    const Vector2 size{920, 1100};
    // Low enough that its ribbon clears the machine's top bar, which is lowered during the dive.
    auto* panel = Node(scene, "Panel", st, Center, {0, -160}, size);
    Picture(panel, UiArt::Panel(size, Palette::Blue), Engine::Color::White(), true);
    auto* pt = panel->GetTransform();
    auto* ribbon = Picture(scene, "Ribbon", pt, Top, {0, -10}, {740, 140},
                           UiArt::Button({740, 140}, Palette::Blue, Palette::BlueDark));
    Label(scene, "Title", ribbon->GetTransform(), Center, {0, 8}, {700, 110}, "HOW TO PLAY", {72});
    struct Row {
        ArtIcon icon;
        Engine::Color tint;
        const char* text;
    };
    const Row rows[] = {{ArtIcon::Finger, Palette::BlueDark, "Slide your finger to steer the claw"},
                        {ArtIcon::Plush, Palette::Pink, "Touch toys on the way up to catch them"},
                        {ArtIcon::Coin, Engine::Color::White(), "Every toy pays money for upgrades"}};
    float y = 280;
    for (const auto& row : rows) {
        Picture(scene, "Icon", pt, Center, {-310, y}, {170, 170}, UiArt::Icon(row.icon, 170), row.tint);
        Label(scene, "Text", pt, Center, {90, y}, {560, 170}, row.text, {50, Palette::Ink, true, false})
            ->SetAlignment(Engine::TextAnchor::MiddleLeft);
        y -= 220;
    }
    tutorial->_exitButton =
        PillButton(scene, "Exit", pt, Bottom, {0, 130}, {520, 160}, GreenButton, "GOT IT!", 70).button;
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
    settings->_soundOn = UiArt::Icon(ArtIcon::SoundOn, 150);
    settings->_soundOff = UiArt::Icon(ArtIcon::SoundOff, 150);
    settings->_vibroOn = UiArt::Icon(ArtIcon::VibroOn, 150);
    settings->_vibroOff = UiArt::Icon(ArtIcon::VibroOff, 150);
    auto* st = screen->GetTransform();
    auto* dim = Dim(scene, "Dim", st);
    auto* dimButton = dim->GetGameObject()->AddComponent<Engine::Button>();
    dimButton->SetTransition(Engine::SelectionTransition::None);
    dimButton->OnClick().Subscribe([settings] { settings->Hide(); });

    const Vector2 size{880, 980};
    auto* panel = Node(scene, "Panel", st, Center, {0, 40}, size);
    Picture(panel, UiArt::Panel(size, Palette::Blue), Engine::Color::White(), true);
    auto* pt = panel->GetTransform();
    auto* ribbon = Picture(scene, "Ribbon", pt, Top, {0, -10}, {680, 140},
                           UiArt::Button({680, 140}, Palette::Blue, Palette::BlueDark));
    Label(scene, "Title", ribbon->GetTransform(), Center, {0, 8}, {640, 110}, "SETTINGS", {72});
    auto close = IconButton(scene, "Close", pt, TopRight, {-70, -70}, 110, PinkButton, ArtIcon::Close);
    close.button->OnClick().Subscribe([settings] { settings->Hide(); });

    auto sound = IconButton(scene, "Sound", pt, Center, {-170, 150}, 230, BlueButton, ArtIcon::SoundOn);
    settings->_imageSoundButton = sound.icon;
    sound.button->OnClick().Subscribe([settings] { settings->Mute(); });
    Label(scene, "SoundLabel", pt, Center, {-170, -5}, {300, 60}, "SOUND", {44, Palette::Ink, true, false});
    auto vibro = IconButton(scene, "Vibration", pt, Center, {170, 150}, 230, BlueButton, ArtIcon::VibroOn);
    settings->_imageVibroButton = vibro.icon;
    vibro.button->OnClick().Subscribe([settings] { settings->MuteVibro(); });
    Label(scene, "VibrationLabel", pt, Center, {170, -5}, {300, 60}, "VIBRATION",
          {44, Palette::Ink, true, false});

    Label(scene, "Follow", pt, Center, {0, -110}, {700, 60}, "FOLLOW US", {44, Palette::Ink, true, false});
    auto photo = PillButton(scene, "Instagram", pt, Center, {-200, -240}, {380, 130}, PinkButton, "PHOTOS",
                            40, UiArt::Icon(ArtIcon::Photo, 80));
    photo.button->OnClick().Subscribe([settings] { settings->OpenInstagram(); });
    auto social = PillButton(scene, "Facebook", pt, Center, {200, -240}, {380, 130}, BlueButton, "NEWS", 40,
                             UiArt::Icon(ArtIcon::Social, 80));
    social.button->OnClick().Subscribe([settings] { settings->OpenFacebook(); });
    screen->SetActive(false);
    return settings;
}

} // namespace Plushko::ScreenParts
