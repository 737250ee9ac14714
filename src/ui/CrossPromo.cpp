// The cross-promotion card the main screen and the service test screen show.
#include "promo/CrossPromo.h"

#include "engine/core/Scene.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"
#include "ui/ScreenTools.h"
#include "ui/Widgets.h"

namespace Plushko {

using namespace Widgets;

VelvetineCore::CrossPromo* BuildPromoCard(Engine::Scene& scene, Engine::Transform* parent,
                                          Engine::Vector2 anchor, Engine::Vector2 position, float scale) {
    auto* promo = Node(scene, "CrossPromo", parent, anchor, position, PromoCardSize);
    promo->GetTransform()->SetLocalScale({scale, scale, 1});
    // Inactive from the start: its creation step reads the remote timer when it is first shown.
    promo->SetActive(false);
    Picture(promo, UiArt::Panel(PromoCardSize, Palette::Purple), Engine::Color::White(), true);
    // The card's cream face starts 30 units inside the node (shadow margin and rim); the video sits
    // in a dark frame on it, untinted, with the app's name under it.
    Picture(scene, "Frame", promo->GetTransform(), Top, {0, -135}, {204, 204},
            UiArt::Plate({204, 204}, 10, Palette::Ink, Palette::Ink));
    auto* video = Node(scene, "Video", promo->GetTransform(), Top, {0, -135}, {196, 196});
    auto* rawImage = video->AddComponent<Engine::RawImage>();
    auto* name = Label(scene, "Name", promo->GetTransform(), Bottom, {0, 62}, {206, 44}, "",
                       {28, Palette::Ink, true, false});
    auto* player = promo->AddComponent<Engine::VideoPlayer>();
    player->SetLooping(true);
    auto* crossPromo = promo->AddComponent<VelvetineCore::CrossPromo>();
    crossPromo->_rawImage = rawImage;
    crossPromo->_videoPlayer = player;
    crossPromo->_gameName = name;
    return crossPromo;
}

} // namespace Plushko
