/*
 * Samples single pixels of the drawn plush and coin textures and compares pointers, to check both
 * the pictures and that equal requests share one texture.
 */
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "scene/PlushArt.h"

using namespace Plushko;
using Engine::Color;

namespace {

TEST(PlushArt, EveryKindIsASolidFigureOnClearGroundAndIsShared) {
    const PlushKind kinds[] = {PlushKind::Bear, PlushKind::Bunny, PlushKind::Cat, PlushKind::Chick,
                               PlushKind::Blob};
    for (PlushKind kind : kinds) {
        auto tex = PlushArt::Plush(kind, 128, Color::FromHex(0xc98d5a));
        ASSERT_EQ(tex->Width(), 128);
        // This point lies inside the body of each kind, while the two corners sampled below must
        // stay fully transparent.
        EXPECT_GT(tex->GetPixel(64, 80).a, 0.99f) << static_cast<int>(kind);
        EXPECT_EQ(tex->GetPixel(1, 1).a, 0.f) << static_cast<int>(kind);
        EXPECT_EQ(tex->GetPixel(126, 126).a, 0.f) << static_cast<int>(kind);
        EXPECT_EQ(tex, PlushArt::Plush(kind, 128, Color::FromHex(0xc98d5a)));
    }
    // The colours differ by one step of blue, so the full colour must take part in finding a
    // shared texture.
    EXPECT_NE(PlushArt::Plush(PlushKind::Bear, 128, Color::FromHex(0xc98d5a)),
              PlushArt::Plush(PlushKind::Bear, 128, Color::FromHex(0xc98d5b)));
}

TEST(PlushArt, CoinHasADarkRimAGoldFaceAndALightStar) {
    auto coin = PlushArt::Coin(64);
    EXPECT_EQ(coin, PlushArt::Coin(64));
    EXPECT_NE(coin, PlushArt::Coin(65));
    // All three samples lie on the middle column: the rim near the edge, the plain face at 50 and
    // the star at 28.
    const Color rim = coin->GetPixel(32, 2), face = coin->GetPixel(32, 50), star = coin->GetPixel(32, 28);
    EXPECT_GT(rim.a, 0.99f);
    EXPECT_EQ(coin->GetPixel(0, 0).a, 0.f);
    EXPECT_LT(rim.r + rim.g, face.r + face.g);
    EXPECT_GT(star.r + star.g + star.b, face.r + face.g + face.b);
}

} // namespace
