// The collection screen of BuildScreens: a scrolling grid of toy entries.
#include "core/FloatingMoney.h"
#include "economy/ToyBox.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/ScreensBuilderParts.h"
#include "ui/ToyBoxCard.h"
#include "ui/TrophyUI.h"
#include "ui/UiConfetti.h"
#include "ui/Widgets.h"

namespace Plushko::ScreenParts {

using Engine::Vector2;
using namespace Widgets;

namespace {

// BuildTrophy counts a card's x from the middle one of three columns, so another number here needs
// a change to that formula too.
constexpr int Columns = 3;
constexpr Vector2 CardSize{310, 390};
// Leaves 20 between cards both ways; three columns take 310 + 2 * 330 = 970 of the 1080 wide
// content.
constexpr Vector2 CardStep{330, 410};

Engine::GameObject* FloatingMoneyLabel(Engine::Scene& scene, Engine::Transform* parent) {
    auto* label = Label(scene, "FloatingMoney", parent, Center, {0, 40}, {300, 90}, "", {72, Palette::Gold});
    auto* money = label->GetGameObject()->AddComponent<FloatingMoney>();
    money->SetMoneyUI(label);
    money->SetIsUI(true);
    label->GetTransform()->SetLocalScale({0, 0, 0});
    return label->GetGameObject();
}

Engine::GameObject* RewardBurst(Engine::Scene& scene, Engine::Transform* parent) {
    auto* root = Node(scene, "Burst", parent, Center, {0, 0}, {1, 1});
    // The entry scales the burst up as a whole; the pieces live at canvas scale below it.
    auto* pieces = Node(scene, "Pieces", root->GetTransform(), Center, {0, 0}, {200, 200});
    // BurstScale times 1 / BurstScale is 1, so the speeds below keep their meaning when BurstScale
    // is changed.
    pieces->GetTransform()->SetLocalScale({1.f / ToyBoxCard::BurstScale, 1.f / ToyBoxCard::BurstScale, 1});
    auto* confetti = pieces->AddComponent<UiConfetti>();
    // One puff of 40 pieces, where the dive screen's confetti is given a rate instead.
    confetti->_loop = false;
    confetti->_burst = 40;
    confetti->_spreadDegrees = 70;
    confetti->_speedMin = 600;
    confetti->_speedMax = 1100;
    confetti->_lifetime = 1.4f;
    confetti->_colors = {Palette::Gold, Palette::Pink, Palette::Blue, Palette::Green};
    return root;
}

// Builds one entry as two linked components on a single node: ToyBox holds the id, price and name,
// ToyBoxCard the widgets that show them. The two factories stored at the end capture nothing, so
// they can be called long after this function is done.
ToyBox* EntryCard(Engine::Scene& scene, Engine::Transform* parent, const CollectionEntryConfig& entry,
                  Vector2 position) {
    auto* card = Node(scene, "Toy" + std::to_string(entry.id), parent, Top, position, CardSize);
    Picture(card,
            UiArt::Plate(CardSize, 44, Engine::Color::FromHex(0xfff6ea), Engine::Color::FromHex(0xf2dcc8)),
            Engine::Color::White(), true);
    auto* box = card->AddComponent<ToyBox>();
    box->SetId(entry.id);
    box->SetPrice(entry.price);
    box->SetName(entry.name);
    auto* look = card->AddComponent<ToyBoxCard>();
    look->_box = box;
    // At this moment the card knows only its box; its pictures and labels are filled in further
    // down.
    box->SetView(look);
    auto* t = card->GetTransform();
    // Made before the icon so that it is drawn behind it. It starts hidden twice over, by zero
    // scale and by zero alpha, so showing it takes both.
    look->_toyShine =
        Picture(scene, "Shine", t, Center, {0, 60}, {260, 260}, UiArt::Icon(ArtIcon::Glow, 260));
    look->_toyShine->GetTransform()->SetLocalScale({0, 0, 0});
    look->_toyShine->SetColor(Engine::Color::White().WithAlpha(0));
    look->_toyIcon = Picture(scene, "Icon", t, Center, {0, 60}, {210, 210},
                             entry.icon ? entry.icon : UiArt::Icon(ArtIcon::Plush, 210));
    look->_toyIcon->SetPreserveAspect(true);
    // The question marks are only the starting text: the real name and price already sit in the
    // box.
    look->_toyName =
        Label(scene, "Name", t, Center, {0, -82}, {290, 56}, "???", {42, Palette::Ink, true, false});
    look->_toyPrice =
        Label(scene, "Price", t, Center, {0, -130}, {290, 50}, "???", {TypeScale::Small, Palette::Gold});
    look->_toyCount = Label(scene, "Count", t, Center, {0, -172}, {290, 40}, "0 toys",
                            {30, Palette::GreyDark, false, false});
    auto* coin = Picture(scene, "Coin", t, Center, {104, 150}, {110, 110}, UiArt::Icon(ArtIcon::Coin, 110));
    coin->GetGameObject()->SetActive(false);
    look->_coin = coin->GetGameObject();
    // The button shares its node with the plate, which takes touches, so the whole card can be
    // tapped.
    look->_boxButton = card->AddComponent<Engine::Button>();
    look->_boxButton->SetTransition(Engine::SelectionTransition::Scale);
    look->_floatingMoneyTemplate = [](Engine::Scene& s, Engine::Transform* p) {
        return FloatingMoneyLabel(s, p);
    };
    look->_confetti = [](Engine::Scene& s, Engine::Transform* p) { return RewardBurst(s, p); };
    return box;
}

} // namespace

// Creation order is drawing order here: backdrop, header, the list with its edge fades, then the
// tutorial's dim and arrow on top. The screen is left inactive.
TrophyUI* BuildTrophy(Engine::Scene& scene, Engine::Transform* root, const ScreensConfig& config) {
    Engine::CanvasGroup* group = nullptr;
    auto* screen = ScreenRoot(scene, "TrophyUI", root, &group);
    group->SetAlpha(1);
    auto* trophy = screen->AddComponent<TrophyUI>();
    trophy->_trophyUI = group;
    auto* st = screen->GetTransform();
    // One colour behind the whole window, so the list's edges can fade into it on every window.
    const Engine::Color backdrop = Engine::Color::FromHex(0xc48fd8);
    Picture(FillWindow(scene, "Background", st), nullptr, backdrop, true);

    auto* header = Node(scene, "Header", st, Top, {0, -130}, {1080, 220});
    auto* ht = header->GetTransform();
    Label(scene, "Title", ht, Center, {0, 0}, {600, 120}, "COLLECTION", {TypeScale::Title});
    auto* found =
        Picture(scene, "Found", ht, Center, {400, 0}, {200, 100},
                UiArt::Plate({200, 100}, 50, Palette::Ink.WithAlpha(0.55f), Palette::Ink.WithAlpha(0.7f)));
    trophy->_foundCount = Label(scene, "Count", found->GetTransform(), Center, {0, 2}, {180, 90}, "0/0",
                                {TypeScale::Body, Palette::Gold});
    auto back = IconButton(scene, "Back", ht, Center, {-420, 0}, 140, PinkButton, ArtIcon::Arrow);
    back.icon->GetTransform()->SetLocalEulerAngles({0, 0, -90});
    trophy->_backButton = back.button;
    trophy->_allElements.push_back(Engine::RectTransform::Of(header));

    auto* viewport = Fill(scene, "Viewport", st);
    // The header is 220 high and centred 130 below the top, so it ends at 240; the inset of 260
    // starts the list 20 under it.
    Engine::RectTransform::Of(viewport)->Stretch({0, 30}, {0, 260});
    // Invisible, but it takes touches, so a drag that starts in the gap between two cards still
    // lands on the list.
    Picture(viewport, nullptr, Engine::Color::Clear(), true);
    viewport->AddComponent<Engine::RectMask>();
    // Rounds up: 7 entries give (7 + 2) / 3 = 3 rows, 6 give 2, and an empty collection gives 0.
    // Seven entries then make the content 3 * 410 + 40 = 1270 high.
    const int rows = (static_cast<int>(config.collection.size()) + Columns - 1) / Columns;
    auto* content =
        Node(scene, "Content", viewport->GetTransform(), Top, {0, 0}, {1080, rows * CardStep.y + 40});
    auto* contentRect = Engine::RectTransform::Of(content);
    // With the pivot on the top edge the content hangs from the top of the viewport, so the list
    // opens at its first row and longer collections grow downward.
    contentRect->SetPivot({0.5f, 1});
    contentRect->SetAnchoredPosition({0, 0});
    for (size_t i = 0; i < config.collection.size(); ++i) {
        const int col = static_cast<int>(i) % Columns;
        const int row = static_cast<int>(i) / Columns;
        // Entry 4 lands in column 1, row 1: x = 0 and y = -30 - 195 - 410 = -635. With seven
        // entries the last row ends at -1240, which leaves the same 30 free below as above.
        EntryCard(scene, content->GetTransform(), config.collection[i],
                  {(col - 1) * CardStep.x, -30 - CardSize.y * 0.5f - row * CardStep.y});
    }
    // The list fades into the background at both scroll edges instead of being cut.
    const Engine::Color atTop = backdrop, atBottom = backdrop;
    // The strips belong to the viewport, not the content, so they stay in place while the cards
    // scroll beneath them.
    auto fade = [&](const char* name, Engine::Vector2 anchor, Engine::Color from, Engine::Color to) {
        auto* edge = Engine::CreateUiObject(scene, name, viewport->GetTransform());
        auto* rect = Engine::RectTransform::Of(edge);
        rect->SetAnchors({0, anchor.y}, {1, anchor.y});
        // The pivot lies on the same edge as the anchors, so the 140 high strip reaches inward
        // from that edge and is not clipped by the mask.
        rect->SetPivot({0.5f, anchor.y});
        rect->SetSizeDelta({0, 140});
        rect->SetAnchoredPosition({0, 0});
        Picture(edge, UiArt::Plate({270, 140}, 0, from, to));
    };
    // Both ends keep the backdrop's colour and differ only in alpha, opaque at the outer edge, so
    // no other tint shows halfway.
    fade("FadeBottom", {0, 0}, atBottom.WithAlpha(0), atBottom);
    fade("FadeTop", {0, 1}, atTop, atTop.WithAlpha(0));
    auto* scroll = viewport->AddComponent<Engine::ScrollRect>();
    scroll->SetViewport(Engine::RectTransform::Of(viewport));
    scroll->SetContent(contentRect);
    scroll->SetVertical(true);
    scroll->SetHorizontal(false);
    trophy->_scrollRect = scroll;
    trophy->_content = contentRect;
    trophy->_allElements.push_back(Engine::RectTransform::Of(viewport));

    // The tutorial dims the whole screen, the way back included, until the last coin is taken.
    auto* dim = Dim(scene, "TutorialBackground", st, 0.6f);
    dim->GetGameObject()->SetActive(false);
    trophy->_tutorialBackground = dim->GetGameObject();
    // Made after the dim so that it is drawn above it, and set at the back button's x of -420,
    // below the button.
    auto* arrow =
        Picture(scene, "TutorialArrow", st, Top, {-420, -400}, {150, 150}, UiArt::Icon(ArtIcon::Arrow, 150));
    arrow->GetTransform()->SetLocalEulerAngles({0, 0, 180});
    arrow->GetGameObject()->SetActive(false);
    trophy->_tutorialArrow = arrow->GetRectTransform();
    screen->SetActive(false);
    return trophy;
}

} // namespace Plushko::ScreenParts
