/*
 * Checks that a node described by a plain definition becomes a game object with the right
 * rectangle, image, text and extra components. The tests fill in a definition, create the node
 * under the fixture's canvas, and read the components back. Two of them follow a sprite that
 * cannot be shown: one whose name is unknown, noticed at creation, and one whose file is damaged,
 * noticed only when a frame is drawn.
 */
#include "engine/ui/ui_node.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/media/image.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_harness.h"
#include "engine/ui/ui_renderer.h"
#include "tests/engine/ui/ui_scene.h"

namespace Engine::UI {
namespace {

class UiNodeTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so what is registered here has to be cleared in
    // TearDown.
    void SetUp() override { SpriteRegistry::Add("half", UiScene::HalfOpaqueSprite()); }
    void TearDown() override { SpriteRegistry::Clear(); }

    // Must stay declared before the canvas: members are initialised in this order, and the canvas
    // is to be created with the harness already in place.
    UiHarness harness;
    GameObject* canvas = UiScene::MakeCanvas();
};

TEST_F(UiNodeTest, DefaultsGiveACentredHundredPixelBoxWithNothingDrawn) {
    GameObject* node = CreateNode(canvas, DefaultNodeDef());
    EXPECT_EQ(node->Name(), "Node");
    EXPECT_EQ(node->Parent(), canvas);
    auto* rect = node->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->Size(), Vector2(100, 100));
    // A node without sprite, image or text gets no graphic at all, so it neither draws nor takes
    // pointer hits of its own.
    EXPECT_EQ(node->GetComponent<Graphic>(), nullptr);
}

TEST_F(UiNodeTest, PlacementSpriteColourAndComponentsAreApplied) {
    NodeDef def;
    def.name = "playBtn";
    def.anchorMin = def.anchorMax = {0, 1};
    def.pivot = {0, 1};
    def.position = {40, -30};
    def.size = {300, 120};
    def.sprite = "half";
    def.color = {1, 0, 0, 0.5f};
    def.preserveAspect = true;
    def.raycastTarget = false;
    // An inactive node must still be fully built, so the checks below read its components as
    // usual.
    def.active = false;
    def.components = {With<Button>()};
    GameObject* node = CreateNode(canvas, def);
    auto* rect = node->GetComponent<RectTransform>();
    EXPECT_EQ(rect->anchorMax(), Vector2(0, 1));
    EXPECT_EQ(rect->pivot(), Vector2(0, 1));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(40, -30));
    EXPECT_EQ(rect->sizeDelta(), Vector2(300, 120));
    auto* image = node->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    // The image shares the registry's sprite object and does not load its own.
    EXPECT_EQ(image->sprite(), SpriteRegistry::Get("half"));
    EXPECT_EQ(image->color(), Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(image->preserveAspect());
    EXPECT_FALSE(image->raycastTarget());
    EXPECT_NE(node->GetComponent<Button>(), nullptr);
    EXPECT_FALSE(node->ActiveSelf());
}

TEST_F(UiNodeTest, AMissingSpriteShowsTheFallbackColourAndIsLogged) {
    NodeDef def;
    def.sprite = "no such sprite";
    def.fallbackColor = Color{0, 0.5f, 1};
    auto* image = CreateNode(canvas, def)->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    // The sprite stays null, so what is left to draw is a plain box in the fallback colour.
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_EQ(image->color(), Color(0, 0.5f, 1));
    EXPECT_TRUE(harness.Log().Contains("no such sprite"));
}

TEST_F(UiNodeTest, ASpriteFileDamagedPastItsHeaderShowsTheFallbackColourOnceDrawn) {
    // A PNG cut short after its header: its size reads, its pixels do not decode.
    Engine::Image picture;
    picture.width = picture.height = 32;
    picture.pixels.assign(32 * 32 * 4, 200);
    std::vector<std::uint8_t> bytes = ImageCodec::EncodePng(picture);
    // Makes sure that the resize below cuts the data, as it would pad a shorter file with zeros.
    // The first 33 bytes are the PNG signature and header chunk, so 60 bytes keep the size
    // readable.
    ASSERT_GT(bytes.size(), 60u);
    bytes.resize(60);
    const auto path = std::filesystem::temp_directory_path() /
                      ("ui_node_torn_" + std::to_string(::getpid()) + ".png");
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the sprite reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    SpriteRegistry::Add("torn", Sprite::FromFile(path));

    NodeDef withFallback;
    withFallback.sprite = "torn";
    withFallback.fallbackColor = Color{0, 0.5f, 1};
    auto* shown = CreateNode(canvas, withFallback)->GetComponent<Image>();
    NodeDef without = withFallback;
    // The same definition without a fallback colour, to compare the two outcomes in one frame.
    without.fallbackColor.reset();
    auto* drawnNothing = CreateNode(canvas, without)->GetComponent<Image>();
    ASSERT_NE(shown->sprite(), nullptr) << "the header alone says it can be shown";

    // Drawing needs the pixels, so this frame is where the damage comes to light.
    harness.StepFrame();
    const auto& commands = UiRenderer::LastFrame().Commands();
    ASSERT_EQ(commands.size(), 1u) << "only the node with a fallback draws";
    // The fallback is drawn as a plain coloured quad, without the damaged texture.
    EXPECT_EQ(commands[0].texture, nullptr);
    EXPECT_EQ(commands[0].color, Color(0, 0.5f, 1));
    EXPECT_EQ(shown->color(), Color(0, 0.5f, 1));
    // The node without a fallback keeps its sprite and simply adds no draw command.
    EXPECT_NE(drawnNothing->sprite(), nullptr);
    EXPECT_TRUE(harness.Log().Contains("could not be loaded"));
    // The file has to exist until the frame has been drawn, because the pixels are read only then.
    std::filesystem::remove(path);
}

// Text alone sits on the node itself. Beside an image it moves to a child named "Text", which is
// stretched over the node and ignores pointer hits.
TEST_F(UiNodeTest, TextGoesOnTheNodeOrOnAStretchedChildBesideAnImage) {
    NodeDef label;
    label.name = "title";
    label.text = TextDef{.text = "Hidden Shape", .fontSize = 90, .bold = true};
    GameObject* alone = CreateNode(canvas, label);
    ASSERT_NE(alone->GetComponent<Text>(), nullptr);
    EXPECT_EQ(alone->GetComponent<Text>()->text(), "Hidden Shape");
    EXPECT_EQ(alone->GetComponent<Text>()->fontSize(), 90);
    EXPECT_EQ(alone->ChildCount(), 0);

    // Copies the label, text included, so the image is the only difference that matters between
    // the two nodes.
    NodeDef button = label;
    button.name = "leftMode";
    button.image = true;
    GameObject* withImage = CreateNode(canvas, button);
    EXPECT_NE(withImage->GetComponent<Image>(), nullptr);
    EXPECT_EQ(withImage->GetComponent<Text>(), nullptr);
    GameObject* text = withImage->FindChild("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<Text>()->text(), "Hidden Shape");
    EXPECT_FALSE(text->GetComponent<Text>()->raycastTarget()) << "taps reach the image";
    EXPECT_EQ(text->GetComponent<RectTransform>()->anchorMax(), Vector2(1, 1));
}

}  // namespace
}  // namespace Engine::UI
