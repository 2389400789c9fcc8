// The catalogue's sprite index: every name found, the first sprite of a name kept, the order of
// reading kept, however the table had to grow.
#include "game/content/content_sprite_index.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ContentSpriteIndex, FindsEveryNameOnceKeepingTheFirstAndTheOrder) {
    constexpr int kCount = 5000;
    for (const std::size_t reserved : {std::size_t{0}, std::size_t{3}, std::size_t{kCount}}) {
        ContentSpriteIndex index;
        index.Reserve(reserved);
        EXPECT_EQ(index.Find("sprite_0"), nullptr);
        for (int i = 0; i < kCount; ++i) {
            const std::string name = "sprite_" + std::to_string(i);
            ASSERT_TRUE(index.Add({name, "/" + name + ".png", i, 1}));
        }
        EXPECT_FALSE(index.Add({"sprite_17", "/other.png", 0, 0}));
        ASSERT_EQ(index.size(), static_cast<std::size_t>(kCount));
        for (int i = 0; i < kCount; ++i) {
            const ContentSprite* sprite = index.Find("sprite_" + std::to_string(i));
            ASSERT_NE(sprite, nullptr) << i << " of " << reserved;
            EXPECT_EQ(sprite->width, i);
        }
        EXPECT_EQ(index.Find("sprite_17")->file, "/sprite_17.png");
        EXPECT_EQ(index.All()[17].name, "sprite_17");
        EXPECT_EQ(index.Find("sprite_5000"), nullptr);
        EXPECT_EQ(index.Find(""), nullptr);
    }
}

}  // namespace
