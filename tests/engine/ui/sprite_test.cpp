/*
 * Checks how sprites are found by name, when their pixels are decoded and released and at what
 * size, and how animation curves are evaluated. The fixture writes good and damaged PNG files to a
 * temporary folder and empties the static SpriteRegistry around each test, so nothing registered
 * carries over. Tests add their search folder themselves, then ask for sprites by file name
 * without the extension. Whether pixels are in memory is watched through weak Lifetime handles,
 * which do not keep them alive, while the harness steps time forward.
 */
#include "engine/ui/sprite.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/screen.h"
#include "engine/media/image.h"
#include "engine/ui/animation_curve.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_harness.h"
#include "tests/engine/ui/ui_scene.h"

namespace Engine {
namespace {

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        folder =
            std::filesystem::temp_directory_path() / ("sp_sprite_test_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "ui");
        // Engine::Image is a plain pixel buffer with four bytes a pixel, here opaque white.
        // UI::Image, used further down, is the component that shows a sprite.
        Engine::Image picture;
        picture.width = 40;
        picture.height = 20;
        picture.pixels.assign(40 * 20 * 4, 255);
        // This file lies in a subfolder and the next one at the top, so finding both from one
        // search folder needs a walk down the tree.
        ASSERT_TRUE(ImageCodec::SavePng(picture, folder / "ui" / "btn_play.png"));
        ASSERT_TRUE(ImageCodec::SavePng(picture, folder / "btn_back.png"));
        std::ofstream(folder / "broken.png") << "not a png";
        // The header of a 40x20 picture and the start of its pixel data, cut off.
        ASSERT_TRUE(ImageCodec::SavePng(picture, folder / "cut.png"));
        // The PNG signature (8 bytes) and the header chunk (25 bytes) end at byte 33, so 50 bytes
        // keep the picture's size but not its pixels.
        std::filesystem::resize_file(folder / "cut.png", 50);
        SpriteRegistry::Clear();
    }
    void TearDown() override {
        SpriteRegistry::Clear();
        std::filesystem::remove_all(folder);
    }
    UiHarness harness;
    std::filesystem::path folder;
};

TEST_F(SpriteTest, RegistryFindsContentByNameAndLoadsLazily) {
    SpriteRegistry::AddSearchFolder(folder);
    auto sprite = SpriteRegistry::Get("btn_play");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 40, 20));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100);
    EXPECT_EQ(SpriteRegistry::Get("btn_play"), sprite);
    GameObject* go = GameObject::Create("Button");
    go->AddComponent<RectTransform>();
    auto* image = go->AddComponent<UI::Image>();
    image->SetSprite(sprite);
    image->SetNativeSize();
    EXPECT_EQ(go->GetComponent<RectTransform>()->sizeDelta(), Vector2(40, 20));
}

TEST_F(SpriteTest, MissingAndDamagedFilesAreLoggedAndDrawNothing) {
    SpriteRegistry::AddSearchFolder(folder);
    EXPECT_FALSE(SpriteRegistry::Get("no_such_sprite"));
    // Asked for twice on purpose: a missing name is logged once, however often it is requested.
    EXPECT_FALSE(SpriteRegistry::Get("no_such_sprite"));
    EXPECT_EQ(harness.Log().Count("Sprite 'no_such_sprite' not found"), 1);
    // A file that exists but cannot be read still gives a sprite object, unlike a missing one. It
    // has no image, and its failure is logged once although the texture is asked for twice.
    auto broken = SpriteRegistry::Get("broken");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->HasImage());
    EXPECT_EQ(broken->texture(), nullptr);
    EXPECT_EQ(broken->texture(), nullptr);
    EXPECT_EQ(harness.Log().Count("Sprite 'broken' could not be loaded"), 1);
    const std::uint8_t junk[] = {1, 2, 3};
    EXPECT_FALSE(Sprite::FromBytes(junk, "junk"));
}

TEST_F(SpriteTest, SizeAndPresenceComeFromTheHeaderAndPixelsAreDecodedWhenNeeded) {
    SpriteRegistry::AddSearchFolder(folder);
    auto cut = SpriteRegistry::Get("cut");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->rect(), Rect(0, 0, 40, 20));
    // HasImage answers from the header, so it is true here even though decoding fails below. The
    // log has to be checked before texture() is called, since that call triggers the decode.
    EXPECT_TRUE(cut->HasImage());
    EXPECT_EQ(harness.Log().Count("could not be loaded"), 0) << "nothing decoded yet";
    EXPECT_EQ(cut->texture(), nullptr);
    EXPECT_EQ(harness.Log().Count("Sprite 'cut' could not be loaded"), 1);
}

TEST_F(SpriteTest, PixelsOnlyTheRegistryHoldsAreReleasedAfterAFrameAndDecodedAgain) {
    SpriteRegistry::AddSearchFolder(folder);
    // Two by two pixels at four bytes each make the 16 bytes.
    SpriteRegistry::Add("made", Sprite::FromImage(Image{2, 2, std::vector<std::uint8_t>(16, 200)}));
    GameObject* go = GameObject::Create("Shown");
    go->AddComponent<RectTransform>();
    go->AddComponent<UI::Image>()->SetSprite(SpriteRegistry::Get("btn_back"));
    // A raw pointer is enough, as the registry keeps the Sprite object itself and only its pixels
    // are released. Holding a shared pointer here would make the test a holder of the sprite and
    // spoil the check.
    const Sprite* unheld = SpriteRegistry::Get("btn_play").get();
    const std::weak_ptr<const void> unheldPixels = unheld->texture()->Lifetime();
    const std::weak_ptr<const void> shownPixels =
        SpriteRegistry::Get("btn_back")->texture()->Lifetime();
    const std::weak_ptr<const void> madePixels = SpriteRegistry::Get("made")->texture()->Lifetime();
    harness.StepFrame();
    EXPECT_TRUE(unheldPixels.expired());
    EXPECT_FALSE(shownPixels.expired()) << "an image still shows it";
    EXPECT_FALSE(madePixels.expired()) << "pixels that came from no file cannot be read again";

    // The same sprite reads its file again when next needed.
    auto again = SpriteRegistry::Get("btn_play");
    EXPECT_EQ(again.get(), unheld);
    ASSERT_TRUE(again->texture());
    // The last pixel of the 40x20 picture, so the whole file was decoded again.
    EXPECT_EQ(again->texture()->GetPixel(39, 19), Color::White());
    EXPECT_EQ(again->rect(), Rect(0, 0, 40, 20));
}

TEST_F(SpriteTest, PixelsNothingDrawsForAWhileAreReleasedThoughHeld) {
    SpriteRegistry::AddSearchFolder(folder);
    GameObject* canvas = UiScene::MakeCanvas();
    UiScene::MakeImage(canvas, "Drawn", {0, 0}, {40, 20})
        ->SetSprite(SpriteRegistry::Get("btn_play"));
    // A hidden panel, or a template kept to be cloned: it holds its sprite but is never drawn.
    UI::Image* hidden = UiScene::MakeImage(canvas, "Hidden", {0, 0}, {40, 20});
    hidden->SetSprite(SpriteRegistry::Get("btn_back"));
    hidden->gameObject()->SetActive(false);
    // Calling texture() decodes both files now, so both sprites start with pixels in memory and
    // differ only in being drawn or not.
    const auto drawnPixels = SpriteRegistry::Get("btn_play")->texture()->Lifetime();
    const auto hiddenPixels = SpriteRegistry::Get("btn_back")->texture()->Lifetime();
    harness.StepSeconds(Sprite::kIdleSecondsBeforeRelease / 2);
    EXPECT_FALSE(hiddenPixels.expired()) << "not idle for long yet";
    // The hidden sprite has now been idle for one and a half times the limit. The drawn one has
    // lived through the same time, but each frame that draws it starts its idle time afresh.
    harness.StepSeconds(Sprite::kIdleSecondsBeforeRelease);
    EXPECT_TRUE(hiddenPixels.expired());
    EXPECT_FALSE(drawnPixels.expired()) << "drawn every frame";
    hidden->gameObject()->SetActive(true);
    harness.StepFrame();
    ASSERT_TRUE(hidden->sprite()->texture()) << "shown again: decoded again";
    EXPECT_EQ(hidden->sprite()->texture()->GetPixel(0, 0), Color::White());
}

// On a screen half the UI's reference size, files are decoded at half their size: the texture
// holds a quarter of the pixels, layout and hit-tests still speak of the file's size, and once
// the screen has grown back to the reference size (not while it is being resized) the files are
// decoded whole again.
TEST_F(SpriteTest, OnASmallerScreenFilesAreDecodedSmallerAndKeepTheirSizeForLayout) {
    Engine::Image halves;  // left half opaque white, right half clear
    halves.width = 40;
    halves.height = 20;
    halves.pixels.assign(40 * 20 * 4, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) std::fill_n(&halves.pixels[(y * 40 + x) * 4], 4, 255);
    }
    ASSERT_TRUE(ImageCodec::SavePng(halves, folder / "halves.png"));
    SpriteRegistry::AddSearchFolder(folder);
    // Half of 1920x1080, set before the first texture is asked for, so the first decode already
    // happens at scale 0.5.
    Screen::SetSize(960, 540);
    GameObject* canvas = UiScene::MakeCanvas();
    UI::Image* image = UiScene::MakeImage(canvas, "Halves", {0, 0}, {40, 20});
    image->SetSprite(SpriteRegistry::Get("halves"));
    image->SetNativeSize();
    harness.StepFrame();
    EXPECT_FLOAT_EQ(SpriteRegistry::DecodeScale(), 0.5f);
    // This reference stays good for the whole test: a new decode scale replaces the pixels inside
    // the sprite, not the sprite itself.
    const Sprite& sprite = *image->sprite();
    ASSERT_TRUE(sprite.texture());
    EXPECT_EQ(sprite.texture()->Width(), 20);
    EXPECT_EQ(sprite.texture()->Height(), 10);
    EXPECT_EQ(sprite.rect(), Rect(0, 0, 40, 20));
    EXPECT_EQ(sprite.textureRect(), Rect(0, 0, 20, 10));
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(40, 20));
    // AlphaAt takes fractions of the sprite, so the decoded size does not matter to callers. On
    // the 20-texel texture 0.4 is column 8 and 0.6 is column 12, both clear of the edge at column
    // 10 where shrinking could blend the halves.
    EXPECT_EQ(sprite.AlphaAt(0.4f, 0.5f), 1.0f);
    EXPECT_EQ(sprite.AlphaAt(0.6f, 0.5f), 0.0f);

    // A window being resized: each size for a frame or two, then one that holds.
    for (const int width : {1200, 1440, 1600, 1920}) {
        Screen::SetSize(width, width * 9 / 16);
        harness.StepFrames(2);
    }
    EXPECT_FLOAT_EQ(SpriteRegistry::DecodeScale(), 0.5f) << "not while the size keeps changing";
    EXPECT_EQ(sprite.texture()->Width(), 20);
    // The last size, 1920x1080, had held for only two frames so far. Twice the required time lets
    // the new scale settle.
    harness.StepSeconds(SpriteRegistry::kSecondsBeforeNewDecodeScale * 2);
    EXPECT_FLOAT_EQ(SpriteRegistry::DecodeScale(), 1.0f);
    ASSERT_TRUE(sprite.texture());
    EXPECT_EQ(sprite.texture()->Width(), 40);
    EXPECT_EQ(sprite.textureRect(), Rect(0, 0, 40, 20));
    Screen::SetSize(1920, 1080);
}

TEST_F(SpriteTest, ALookupNamesFilesBeforeTheSearchFoldersAreWalkedAndEachSpriteIsMadeOnce) {
    Engine::Image small;
    small.width = 10;
    small.height = 10;
    small.pixels.assign(10 * 10 * 4, 255);
    std::filesystem::create_directories(folder / "other");
    ASSERT_TRUE(ImageCodec::SavePng(small, folder / "other" / "small.png"));
    // The transparent comparator std::less<> lets find() take a string_view without building a
    // string.
    const std::map<std::string, std::string, std::less<>> files = {
        {"btn_play", (folder / "other" / "small.png").string()},
        {"listed", (folder / "other" / "small.png").string()}};
    SpriteRegistry::AddSearchFolder(folder / "ui");
    // The map is captured by value, and the returned pointer points into that copy, so it is good
    // for as long as the registry keeps the lookup. Null means that the lookup does not know the
    // name.
    SpriteRegistry::SetFileLookup([files](std::string_view name) -> const std::string* {
        const auto it = files.find(name);
        return it == files.end() ? nullptr : &it->second;
    });

    const auto listed = SpriteRegistry::Get("listed");
    ASSERT_TRUE(listed);
    // The sprite is called by the name asked for, not by its file, small.png.
    EXPECT_EQ(listed->name(), "listed");
    EXPECT_EQ(listed->rect(), Rect(0, 0, 10, 10));
    EXPECT_EQ(SpriteRegistry::Get("listed"), listed);
    // The search folder has its own btn_play.png of 40x20, so a 10x10 rect shows which file won.
    EXPECT_EQ(SpriteRegistry::Get("btn_play")->rect(), Rect(0, 0, 10, 10))
        << "the lookup's file comes before a search folder's";
    // The folders were not walked for those names: a file put there now is still found.
    ASSERT_TRUE(ImageCodec::SavePng(small, folder / "ui" / "late.png"));
    // Had an earlier Get walked the folders and remembered their files, this one would be missed.
    EXPECT_TRUE(SpriteRegistry::Get("late"));
    EXPECT_TRUE(SpriteRegistry::Has("listed"));
    EXPECT_FALSE(SpriteRegistry::Has("unlisted"));
    EXPECT_FALSE(SpriteRegistry::Get("unlisted"));
    EXPECT_EQ(harness.Log().Count("Sprite 'unlisted' not found"), 1);

    SpriteRegistry::Clear();
    EXPECT_FALSE(SpriteRegistry::Has("listed")) << "the lookup goes with the rest";
}

TEST(AnimationCurve, EvaluatesBetweenKeysAndHoldsTheEnds) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 10);
    EXPECT_NEAR(line.Evaluate(1), 5, 1e-5);
    EXPECT_NEAR(line.Evaluate(-1), 0, 1e-5);
    EXPECT_NEAR(line.Evaluate(3), 10, 1e-5);
    const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-5);
    // Smoothstep, 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625. The midpoint above is
    // 0.5 on a straight line too, so this sample is the one that shows the easing.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-5);
    AnimationCurve curve;
    // A curve without keys evaluates to 0.
    EXPECT_EQ(curve.Evaluate(1), 0);
    // Keys are added out of time order and must come out sorted: halfway between value 2 at time 0
    // and value 4 at time 1 is 3.
    curve.AddKey({1, 4});
    curve.AddKey({0, 2});
    EXPECT_EQ(curve.keys().front().time, 0);
    EXPECT_NEAR(curve.Evaluate(0.5f), 3, 1e-5);
}

}  // namespace
}  // namespace Engine
