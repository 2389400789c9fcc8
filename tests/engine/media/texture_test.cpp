/*
 * Checks a pixel texture through small instances built in each test: ids differ, the version
 * counter rises with real changes, byte counts must match the size, and UV lookup counts rows
 * upwards. The tests share no state.
 */
#include "engine/media/texture.h"

#include <gtest/gtest.h>

#include "engine/media/image.h"

namespace Engine {
namespace {

TEST(Texture, IdsAreUniqueAndVersionFollowsEveryChange) {
    Texture a(2, 2), b(2, 2);
    EXPECT_NE(a.Id(), b.Id());
    EXPECT_NE(a.Id(), 0u);
    auto version = a.Version();
    a.Fill(Color::White());
    EXPECT_GT(a.Version(), version);
    version = a.Version();
    a.SetFilter(FilterMode::Point);
    EXPECT_GT(a.Version(), version);
    version = a.Version();
    // The version is read after MarkChanged, so a raw write alone is not required to raise it.
    a.MutablePixels()[0] = 7;
    a.MarkChanged();
    EXPECT_GT(a.Version(), version);
    version = a.Version();
    a.Resize(2, 2);  // same size: nothing changes
    EXPECT_EQ(a.Version(), version);
    a.Resize(3, 1);
    EXPECT_GT(a.Version(), version);
    // 3 x 1 pixels at 4 bytes each make 12.
    EXPECT_EQ(a.Pixels().size(), 12u);
}

TEST(Texture, FromPixelsRejectsAWrongByteCount) {
    std::vector<std::uint8_t> bytes(2 * 2 * 4, 255);
    EXPECT_TRUE(Texture::FromPixels(2, 2, bytes));
    // The 16 bytes fit 2 x 2, but 3 x 2 needs 24.
    EXPECT_FALSE(Texture::FromPixels(3, 2, bytes));
    Texture t(1, 1);
    EXPECT_FALSE(t.SetPixels(2, 1, bytes));
    EXPECT_EQ(t.Width(), 1);
}

TEST(Texture, AlphaAtUvCountsRowsFromTheBottom) {
    // Top row opaque, bottom row transparent.
    Image image{2, 2, {9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 0, 9, 9, 9, 0}};
    auto texture = Texture::FromImage(image);
    ASSERT_TRUE(texture);
    // Stored row 0 is the top one, so v = 0.75 finds its alpha of 255.
    EXPECT_FLOAT_EQ(texture->AlphaAtUv(0.25f, 0.75f), 1.0f);
    EXPECT_FLOAT_EQ(texture->AlphaAtUv(0.25f, 0.25f), 0.0f);
    EXPECT_FLOAT_EQ(texture->AlphaAtUv(1.0f, 1.0f), 1.0f);  // the far edge is inside
    EXPECT_FLOAT_EQ(texture->AlphaAtUv(1.5f, 0.9f), 0.0f);
    EXPECT_FLOAT_EQ(texture->GetPixel(0, 0).a, 1.0f);
    EXPECT_EQ(texture->GetPixel(5, 0), Color::Clear());
}

}  // namespace
}  // namespace Engine
