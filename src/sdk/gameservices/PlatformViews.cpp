/*
 * Builds the platform's screens as engine UI objects in the current scene, under one root object
 * whose weak reference and view name are kept in S(). A Show function collects its data, calls
 * Open for a fresh frame (which first closes the view before it), then fills the rows area from
 * the top down. The data is read once per build, so a change becomes visible by building the view
 * again, as the Delete and Back handlers do. Handlers keep copies of what they need, since the
 * Frame and the lists are gone by the time of a tap.
 */
#include "sdk/gameservices/PlatformViews.h"

#include <algorithm>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Sdk::GameServices::PlatformViews {
namespace {
using Engine::Color;
using Engine::Vector2;

// The platform's look, apart from the game's: slate panels, a teal bar, plain type.
const Color Slate = Color::FromHex(0x1C2430);
const Color SlateRow = Color::FromHex(0x263141);
const Color SlateRowAlt = Color::FromHex(0x2D3A4D);
const Color Teal = Color::FromHex(0x17A589);
const Color Own = Color::FromHex(0x1F5E56);
const Color Ink = Color::FromHex(0xE8EEF5);
const Color Muted = Color::FromHex(0x9AA8BA);
const Color Danger = Color::FromHex(0xD9534F);

// The width is fixed, while the height is only the upper limit; PanelHeight picks the real one.
constexpr Vector2 PanelSize{960, 1560};
constexpr float HeaderHeight = 170;
constexpr float RowHeight = 112;
constexpr float RowGap = 10;

// What is open now. The root is a weak reference because the scene holds the objects and can drop
// them without Close being called; showing may then lag behind until Showing() clears it.
struct State {
    Engine::Weak<Engine::GameObject> root;
    std::string showing;
};
State& S() {
    static State state;
    return state;
}
// Registers a function that puts the state back to blank. It goes through S(), whose static is
// built at first use, so the order in which globals are initialized does not matter.
Engine::ProcessReset gReset([] { S() = State{}; });

// The art is made at half the requested size and radius: the full panel, 960 by 1560 with radius
// 48, becomes a 480 by 780 shape with radius 24. The size on screen comes from the object's rect
// instead.
std::shared_ptr<Engine::Sprite> Rounded(Vector2 size, float radius, Color fill) {
    Engine::ShapeStyle style;
    style.fill = fill;
    return Engine::Sprite::Create(Engine::ProceduralArt::RoundedRect(static_cast<int>(size.x / 2),
                                                                     static_cast<int>(size.y / 2), radius / 2,
                                                                     style),
                                  100);
}

// Both anchors are the same point, so size is the real size and not an addition to the parent's.
// With the pivot in the middle, position runs from the anchor point to the object's centre. Close,
// for example, has its anchor on the header's right edge, x -80 and width 110, so it covers 25 to
// 135 units in from that edge.
Engine::GameObject* Node(Engine::Scene& scene, const std::string& name, Engine::Transform* parent,
                         Vector2 anchor, Vector2 position, Vector2 size) {
    auto* go = Engine::CreateUiObject(scene, name, parent);
    auto* rect = Engine::RectTransform::Of(go);
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return go;
}

Engine::Text* Label(Engine::Scene& scene, const std::string& name, Engine::Transform* parent,
                    Vector2 position, Vector2 size, std::string text, float fontSize, Color color,
                    Engine::TextAnchor align = Engine::TextAnchor::MiddleLeft, bool bold = false) {
    auto* label = Node(scene, name, parent, {0.5f, 0.5f}, position, size)->AddComponent<Engine::Text>();
    // Text takes no taps, so a tap on a caption reaches the button under it.
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(align);
    label->SetBold(bold);
    // A text too long for its box is shrunk, with half the given size as the bound: a 44 name may
    // go down to 22.
    label->SetBestFit(true, fontSize * 0.5f);
    return label;
}

// The sprite is white and the colour is set on the image, which tints it, so the button's own tint
// works on top of a plain shape.
Engine::Button* MakeButton(Engine::GameObject* go, Color color, Vector2 size, float radius) {
    auto* image = go->AddComponent<Engine::Image>();
    image->SetSprite(Rounded(size, radius, Color::White()));
    image->SetColor(color);
    image->SetRaycastTarget(true);
    auto* button = go->AddComponent<Engine::Button>();
    button->SetTransition(Engine::SelectionTransition::ColorTintAndScale);
    button->SetPressedScale(0.96f);
    return button;
}

// What Open hands to the code that fills a view. A null scene means nothing was built and the
// other members must not be used. The pointers serve only while the view is being filled and are
// not captured by tap handlers.
struct Frame {
    Engine::Scene* scene = nullptr;
    Engine::Transform* panel = nullptr;
    Engine::Transform* header = nullptr;
    Engine::Transform* rows = nullptr;
    float rowsHeight = 0;
};

// The panel grows with its rows, up to the full height.
float PanelHeight(int rows) {
    // The 80 is a margin of 40 above and 40 below the rows. Five rows want 170 + 80 + 5 * 122 =
    // 860. Three want 616 and are raised to 700, and eleven want 1592 and are cut to 1560.
    const float wanted = HeaderHeight + 80 + std::max(rows, 3) * (RowHeight + RowGap);
    return std::clamp(wanted, 700.f, PanelSize.y);
}

// A fresh view root in the current scene, with the dim layer, panel, header and close button.
Frame Open(const std::string& kind, const std::string& title, const std::string& subtitle, int rowCount) {
    // Comes before the runtime check, so the old view goes even if no new one can be made. It must
    // also precede the writes to S() below, which it would otherwise wipe.
    Close();
    Frame f;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return f;
    Engine::Scene& scene = runtime->GetScene();
    f.scene = &scene;
    auto* root = scene.CreateGameObject(RootName);
    auto* canvas = root->AddComponent<Engine::Canvas>();
    canvas->SetSortingLayerName("Platform");
    canvas->SetSortingOrder(1000);
    // The canvas needs its own raycaster for the buttons in it to receive taps.
    root->AddComponent<Engine::GraphicRaycaster>();
    Engine::RectTransform::Of(root);
    S().root = root;
    S().showing = kind;

    auto* dim = Engine::CreateUiObject(scene, "Dim", root->GetTransform());
    Engine::RectTransform::Of(dim)->Stretch();
    auto* dimImage = dim->AddComponent<Engine::Image>();
    dimImage->SetColor(Color::FromHex(0x05080C).WithAlpha(0.78f));
    // The dim layer takes the taps beside the panel so they do not reach the game below. It has no
    // button, so tapping there does not close the view.
    dimImage->SetRaycastTarget(true);

    const Vector2 panelSize{PanelSize.x, PanelHeight(rowCount)};
    auto* panel = Node(scene, "Panel", root->GetTransform(), {0.5f, 0.5f}, {0, 0}, panelSize);
    auto* panelImage = panel->AddComponent<Engine::Image>();
    panelImage->SetSprite(Rounded(panelSize, 48, Slate));
    panelImage->SetRaycastTarget(true);
    f.panel = panel->GetTransform();

    auto* header =
        Node(scene, "Header", f.panel, {0.5f, 1}, {0, -HeaderHeight / 2}, {PanelSize.x, HeaderHeight});
    header->AddComponent<Engine::Image>()->SetSprite(Rounded({PanelSize.x, HeaderHeight}, 48, Teal));
    f.header = header->GetTransform();
    // Without a subtitle the title sits in the middle of the header; with one it moves up 22 to
    // make room for the second line at -40.
    Label(scene, "Title", f.header, {0, subtitle.empty() ? 0.f : 22.f}, {640, 80}, title, 58, Color::White(),
          Engine::TextAnchor::MiddleCenter, true);
    if (!subtitle.empty())
        Label(scene, "Subtitle", f.header, {0, -40}, {640, 44}, subtitle, 34, Color::White().WithAlpha(0.85f),
              Engine::TextAnchor::MiddleCenter);
    auto* close = Node(scene, "Close", f.header, {1, 0.5f}, {-80, 0}, {110, 110});
    MakeButton(close, Color::White().WithAlpha(0.18f), {110, 110}, 55)->OnClick().Subscribe([] { Close(); });
    Label(scene, "X", close->GetTransform(), {0, 4}, {110, 110}, "\u00D7", 80, Color::White(),
          Engine::TextAnchor::MiddleCenter, true);

    // Takes off the same header and margins that PanelHeight added. A 700 panel leaves 450 for
    // rows, and their area is centred 170 + 40 + 225 = 435 below the panel's top edge.
    f.rowsHeight = panelSize.y - HeaderHeight - 80;
    auto* rows = Node(scene, "Rows", f.panel, {0.5f, 1}, {0, -HeaderHeight - 40 - f.rowsHeight / 2},
                      {PanelSize.x - 60, f.rowsHeight});
    f.rows = rows->GetTransform();
    return f;
}

// Places row 0 flush with the top of the rows area and each next one 122 lower. In an area 450
// high the centres are at 169, 47 and -75. The index is not checked against the height, so callers
// limit it. Only a row made with button set has a Button component to subscribe to.
Engine::GameObject* Row(Frame& f, int index, Color color, bool button) {
    const float width = PanelSize.x - 60;
    const float top = f.rowsHeight / 2;
    auto* row = Node(*f.scene, "Row" + std::to_string(index), f.rows, {0.5f, 0.5f},
                     {0, top - RowHeight / 2 - index * (RowHeight + RowGap)}, {width, RowHeight});
    if (button) {
        MakeButton(row, color, {width, RowHeight}, 24);
    } else {
        auto* image = row->AddComponent<Engine::Image>();
        image->SetSprite(Rounded({width, RowHeight}, 24, Color::White()));
        image->SetColor(color);
    }
    return row;
}

void Empty(Frame& f, const std::string& text) {
    Label(*f.scene, "Empty", f.rows, {0, 0}, {PanelSize.x - 120, 200}, text, 44, Muted,
          Engine::TextAnchor::MiddleCenter);
}

// "2026-12-24T03:55:22Z" as "2026-12-24 03:55 UTC".
std::string Readable(const std::string& iso) {
    if (iso.empty()) return "never written";
    // Text that is not a full timestamp is passed through as it is, which lets the "damaged" mark
    // from FetchAll reach the screen. The length test also keeps the index and the substr calls in
    // range.
    if (iso.size() < 16 || iso[10] != 'T') return iso;
    return iso.substr(0, 10) + " " + iso.substr(11, 5) + " UTC";
}

// Puts a comma wherever the number of digits still to come is a multiple of three: 1234567 gets
// one before the 2 and one before the 5. The sign is added last so it is not counted as a digit,
// giving -123,456 and not -,123,456.
std::string Grouped(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    if (value < 0) out.insert(out.begin(), '-');
    return out;
}
} // namespace

void ShowLeaderboardList(const std::vector<LeaderboardInfo>& boards) {
    Frame f = Open("leaderboards", "Leaderboards", Platform::IsAuthenticated() ? "Signed in as Player" : "",
                   static_cast<int>(boards.size()));
    if (!f.scene) return;
    if (boards.empty()) return Empty(f, "No leaderboards yet");
    const float width = PanelSize.x - 60;
    int i = 0;
    for (const auto& board : boards) {
        // Eleven rows end 11 * 122 - 10 = 1332 below the top of an area 1310 high. The 40 margin
        // under it takes up the 22 left over; a twelfth row would leave the panel.
        if (i >= 11) break;
        auto* row = Row(f, i, i % 2 ? SlateRowAlt : SlateRow, true);
        Label(*f.scene, "Title", row->GetTransform(), {-width / 2 + 60 + 280, 18}, {620, 56}, board.title, 44,
              Ink, Engine::TextAnchor::MiddleLeft, true);
        auto own = Platform::PlayerScore(board.id);
        Label(*f.scene, "Best", row->GetTransform(), {-width / 2 + 60 + 280, -28}, {620, 40},
              own ? "Your best: " + Grouped(own->score) + "  (#" + std::to_string(own->rank) + ")"
                  : "No score yet",
              32, Muted);
        Label(*f.scene, "Open", row->GetTransform(), {width / 2 - 60, 0}, {60, 80}, "\u203A", 72, Teal,
              Engine::TextAnchor::MiddleCenter, true);
        // The handler needs its own copy, as the boards vector may be a temporary that is gone
        // before the tap. The true passed on gives the board view its Back button.
        LeaderboardInfo info = board;
        row->GetComponent<Engine::Button>()->OnClick().Subscribe([info] { ShowLeaderboard(info, true); });
        ++i;
    }
}

void ShowLeaderboard(const LeaderboardInfo& board, bool fromList) {
    // Read before Open because the number of scores sets the panel's height. One extra row is
    // reserved for the player's own place, whether or not it ends up being used.
    const auto top = Platform::TopScores(board.id, TopScoresShown);
    const auto own = Platform::PlayerScore(board.id);
    Frame f =
        Open("leaderboard", board.title, "Top scores \u00B7 all time", static_cast<int>(top.size()) + 1);
    if (!f.scene) return;
    if (fromList) {
        auto* back = Node(*f.scene, "Back", f.header, {0, 0.5f}, {80, 0}, {110, 110});
        MakeButton(back, Color::White().WithAlpha(0.18f), {110, 110}, 55)->OnClick().Subscribe([] {
            // Asks for the boards again, so the list is rebuilt with current boards and scores.
            ShowLeaderboardList(Platform::Leaderboards());
        });
        Label(*f.scene, "Arrow", back->GetTransform(), {0, 4}, {110, 110}, "\u2039", 80, Color::White(),
              Engine::TextAnchor::MiddleCenter, true);
    }
    if (top.empty()) return Empty(f, "No scores on this board yet");
    const float width = PanelSize.x - 60;
    int i = 0;
    auto addRow = [&](const ScoreEntry& e) {
        // Matched by id, since the name is only for display.
        const bool mine = e.playerId == Platform::LocalPlayerId;
        auto* row = Row(f, i, mine ? Own : (i % 2 ? SlateRowAlt : SlateRow), false);
        Engine::Transform* t = row->GetTransform();
        // Shows the entry's rank and not the row number, so an own score appended after ten rows
        // can read #57.
        Label(*f.scene, "Rank", t, {-width / 2 + 80, 0}, {120, 80},
              std::string(1, '#').append(std::to_string(e.rank)), 46,
              e.rank <= 3 ? Color::FromHex(0xF5C242) : Muted, Engine::TextAnchor::MiddleCenter, true);
        Label(*f.scene, "Name", t, {-width / 2 + 160 + 220, 0}, {440, 70},
              mine ? e.playerName + " (you)" : e.playerName, 44, Ink, Engine::TextAnchor::MiddleLeft, mine);
        Label(*f.scene, "Score", t, {width / 2 - 180, 0}, {300, 70}, Grouped(e.score), 46, Ink,
              Engine::TextAnchor::MiddleRight, true);
        ++i;
    };
    // Remembers whether the player was among the top rows, so the same score is not listed twice.
    bool ownShown = false;
    for (const auto& e : top) {
        addRow(e);
        ownShown |= e.playerId == Platform::LocalPlayerId;
    }
    // The player's own place below the top when it is not among them; its rank tells the gap.
    if (own && !ownShown) addRow(*own);
}

void ShowSavedGames(const std::string& title, int maxEntries, bool allowCreate, bool allowDelete,
                    std::function<void(SelectUIStatus, const SavedGameMetadata&)> callback) {
    // Comes back empty when the player is not signed in or saved games are off; the view still
    // opens and says so.
    auto games = SavedGameClient::FetchAll();
    // A negative limit means no limit, and 0 leaves no games. FetchAll puts the newest first, so
    // the cut drops the oldest.
    if (maxEntries >= 0 && static_cast<int>(games.size()) > maxEntries)
        games.resize(static_cast<size_t>(maxEntries));
    Frame f =
        Open("saved_games", title, Platform::IsAuthenticated() ? "Cloud saves of Player" : "Not signed in",
             static_cast<int>(games.size()) + (allowCreate ? 1 : 0));
    if (!f.scene) return;
    // One callback shared by the handlers of all rows. It runs when a row is picked, not when the
    // view is closed with its button.
    auto shared =
        std::make_shared<std::function<void(SelectUIStatus, const SavedGameMetadata&)>>(std::move(callback));
    const float width = PanelSize.x - 60;
    int i = 0;
    if (allowCreate) {
        // The create row takes index 0 and moves the games down by one.
        auto* row = Row(f, i++, Teal, true);
        Label(*f.scene, "Caption", row->GetTransform(), {0, 0}, {width - 80, 70}, "+  New saved game", 44,
              Color::White(), Engine::TextAnchor::MiddleCenter, true);
        row->GetComponent<Engine::Button>()->OnClick().Subscribe([shared] {
            // Closing comes before the callback so that a view opened by the callback stays open.
            // Empty metadata stands for a new game.
            Close();
            if (*shared) (*shared)(SelectUIStatus::SavedGameSelected, SavedGameMetadata{});
        });
    }
    if (games.empty() && !allowCreate)
        return Empty(f, Platform::IsAuthenticated() ? "No saved games" : "Sign in to see your saved games");
    // Rows beyond the panel's height are not drawn; the limit keeps them few.
    const int fit = static_cast<int>(f.rowsHeight / (RowHeight + RowGap));
    for (const auto& game : games) {
        if (i >= fit) break;
        auto* row = Row(f, i, i % 2 ? SlateRowAlt : SlateRow, true);
        Engine::Transform* t = row->GetTransform();
        // The text box is 600 wide and starts 40 in from the row's left edge, so it spans -410 to
        // 190 around the row's centre. The Delete button covers 290 to 430, so the two do not
        // overlap.
        const float textX = -width / 2 + 40 + 300;
        Label(*f.scene, "Name", t, {textX, 18}, {600, 56}, game.filename, 42, Ink,
              Engine::TextAnchor::MiddleLeft, true);
        const std::string when = Readable(game.lastModified);
        Label(*f.scene, "Details", t, {textX, -28}, {600, 40},
              when + "  \u00B7  " + std::to_string(game.length) + " bytes", 30, Muted);
        row->GetComponent<Engine::Button>()->OnClick().Subscribe([shared, game] {
            Close();
            if (*shared) (*shared)(SelectUIStatus::SavedGameSelected, game);
        });
        if (allowDelete) {
            auto* del = Node(*f.scene, "Delete", t, {1, 0.5f}, {-90, 0}, {140, 76});
            // Captures all the view's settings, because after the deletion the view is built anew
            // with them and the same callback.
            MakeButton(del, Danger, {140, 76}, 38)
                ->OnClick()
                .Subscribe([title, maxEntries, allowCreate, allowDelete, shared, game] {
                    SavedGameClient::Delete(game);
                    ShowSavedGames(title, maxEntries, allowCreate, allowDelete, *shared);
                });
            Label(*f.scene, "Caption", del->GetTransform(), {0, 2}, {130, 60}, "Delete", 32, Color::White(),
                  Engine::TextAnchor::MiddleCenter, true);
        }
        ++i;
    }
}

void Close() {
    // Does nothing when no view is open, so Open can call it freely. The root is hidden first, so
    // the view is gone at once even if the destruction completes later.
    if (Engine::GameObject* root = S().root.Get()) {
        root->SetActive(false);
        root->GetScene().Destroy(root);
    }
    S().root = nullptr;
    S().showing.clear();
}

std::string Showing() {
    // The scene may have destroyed the root without Close, so a name left over from that view is
    // dropped here before answering.
    if (!S().root) S().showing.clear();
    return S().showing;
}

// Null when no view is open. The scene keeps ownership, so the pointer should not be held across a
// Close or a new view.
Engine::GameObject* Root() {
    return S().root.Get();
}

} // namespace Sdk::GameServices::PlatformViews
