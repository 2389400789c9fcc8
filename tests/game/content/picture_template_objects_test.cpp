// Picture templates as template objects: the tree each mode expects (pieces at their places,
// which children start shown), independent clones, and no image decoded while registering.

#include "game/content/picture_template_objects.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_harness.h"

namespace {

// Sprite files that do not exist: building templates must not try to read them.
const char* kCatalogue = R"({
 "sbs": [ { "title": "Shapes", "pictures": [
   { "name": "Moon", "sprite": "moon", "file": "moon.png", "width": 800, "height": 800,
     "children": [ {"name": "crescent", "sprite": "moon_crescent", "file": "c.png", "width": 130, "height": 140, "x": -115, "y": 90},
                   {"name": "star", "sprite": "moon_star", "file": "s.png", "width": 120, "height": 120, "x": 110, "y": 140} ] } ] } ],
 "hs": [ { "title": "Garden", "pictures": [
   { "name": "Flowers", "sprite": "flowers", "file": "f.png", "width": 1200, "height": 800, "preview": {"sprite": "flowers_preview", "file": "p.png"},
     "children": [ {"name": "a", "sprite": "flowers_a", "file": "a.png", "width": 150, "height": 150, "x": 0, "y": 0},
                   {"name": "b", "sprite": "flowers_b", "file": "b.png", "width": 150, "height": 150, "x": 10, "y": 0} ] } ] } ],
 "special": [ { "title": "Party", "pictures": [
   { "name": "Cake", "sprite": "cake", "file": "k.png", "width": 1200, "height": 800, "requires": ["moon"],
     "children": [ {"name": "base", "sprite": "cake_base", "file": "kb.png", "width": 1200, "height": 800, "x": 0, "y": 0},
                   {"name": "candle", "sprite": "cake_candle", "file": "kc.png", "width": 130, "height": 200, "x": 50, "y": 100} ] } ] } ],
 "squareFrames": [], "wideFrames": [], "missions": []
})";

// Gives each test a newly parsed catalogue with its sprites and templates registered. Both
// registries are global, so TearDown empties them to keep one test's entries from reaching the
// next.
class PictureTemplateObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_catalogue = ContentCatalogue::Parse(kCatalogue, "/nowhere");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so neither the calls below
        // nor the test itself dereferences a null catalogue.
        ASSERT_NE(m_catalogue, nullptr);
        PictureTemplateObjects::RegisterSprites(*m_catalogue);
        PictureTemplateObjects::RegisterTemplates(*m_catalogue);
    }
    void TearDown() override {
        Engine::Resources::ClearCache();
        Engine::SpriteRegistry::Clear();
    }

    // Takes a sprite name that must be in kCatalogue, as the lookup result is dereferenced
    // unchecked. What comes back is the registered template itself, not a clone, so changing it
    // would change what later clones start from.
    Engine::GameObject* Template(const char* sprite) {
        return PictureTemplateObjects::Load(*m_catalogue->FindPicture(sprite));
    }

    // Declared first, so it is built before SetUp runs and destroyed after the catalogue. Its log
    // therefore also covers the registering done in SetUp.
    Engine::UiHarness m_harness;
    std::unique_ptr<ContentCatalogue> m_catalogue;
};

TEST_F(PictureTemplateObjectsTest, ShapeByShape_ImageWithHiddenPiecesAtTheirPlaces) {
    Engine::GameObject* moon = Template("moon");
    ASSERT_NE(moon, nullptr);
    // The object takes the display name "Moon", while its image's sprite keeps the lookup name
    // "moon".
    EXPECT_EQ(moon->Name(), "Moon");
    EXPECT_EQ(moon->GetComponent<Engine::UI::Image>()->sprite()->name(), "moon");
    EXPECT_EQ(Engine::RectTransform::Of(moon)->sizeDelta().x, 800);
    ASSERT_EQ(moon->ChildCount(), 2);
    Engine::GameObject* crescent = moon->GetChild(0);
    EXPECT_EQ(crescent->Name(), "crescent");
    EXPECT_EQ(crescent->GetComponent<Engine::UI::Image>()->sprite()->name(), "moon_crescent");
    const Engine::RectTransform* rect = Engine::RectTransform::Of(crescent);
    // The catalogue's x and y arrive unchanged as the anchored position, and width and height as
    // the size delta.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, -115);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 90);
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, 130);
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 140);
    EXPECT_FALSE(crescent->ActiveSelf());
    EXPECT_FALSE(moon->GetChild(1)->ActiveSelf());
}

// The mode decides which pieces start active: all of them for Hidden Shape, only the base for
// Special, and none for Shape by Shape, as the test above shows.
TEST_F(PictureTemplateObjectsTest, ChildrenStartShownByMode) {
    Engine::GameObject* flowers = Template("flowers");
    Engine::GameObject* cake = Template("cake");
    ASSERT_NE(flowers, nullptr);
    ASSERT_NE(cake, nullptr);
    EXPECT_TRUE(flowers->GetChild(0)->ActiveSelf());
    EXPECT_TRUE(flowers->GetChild(1)->ActiveSelf());
    EXPECT_EQ(cake->GetChild(0)->Name(), "base");
    EXPECT_TRUE(cake->GetChild(0)->ActiveSelf());
    EXPECT_FALSE(cake->GetChild(1)->ActiveSelf());
}

TEST_F(PictureTemplateObjectsTest, Clone_IsIndependentOfTheTemplate) {
    Engine::GameObject* moon = Template("moon");
    ASSERT_NE(moon, nullptr);
    Engine::GameObject* board = Engine::Instantiate(*moon, Engine::GameObject::Create("Frame"));
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->ChildCount(), 2);
    // Changes the copy in two ways, showing one piece and resizing another from 120 by 120 to 213
    // by 198. The template must still have the first hidden and the second 120 wide.
    board->GetChild(0)->SetActive(true);
    Engine::RectTransform::Of(board->GetChild(1))->SetSizeDelta({213, 198});
    EXPECT_FALSE(moon->GetChild(0)->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::RectTransform::Of(moon->GetChild(1))->sizeDelta().x, 120);
    // The objects are copied but the sprite is shared: both images point to the same one, so a
    // clone brings no second image.
    EXPECT_EQ(board->GetChild(0)->GetComponent<Engine::UI::Image>()->sprite(),
              moon->GetChild(0)->GetComponent<Engine::UI::Image>()->sprite());
}

TEST_F(PictureTemplateObjectsTest, Sprites_AreFoundByNameAfterTheCatalogueGoesAndKnownOnesStay) {
    const auto star = Engine::SpriteRegistry::Get("moon_star");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->name(), "moon_star");
    const auto own = Engine::Sprite::FromFile("own.png", "moon_crescent");
    // Puts a different sprite under a name the catalogue also uses. Registering again must leave
    // it alone, and must also keep the existing moon_star object instead of making a new one.
    Engine::SpriteRegistry::Add("moon_crescent", own);
    PictureTemplateObjects::RegisterSprites(*m_catalogue);  // a scene loaded again
    EXPECT_EQ(Engine::SpriteRegistry::Get("moon_star"), star);
    EXPECT_EQ(Engine::SpriteRegistry::Get("moon_crescent"), own);
    // The catalogue is destroyed before this name is first looked up, so the registry must hold
    // all it needs itself and not point back into the catalogue.
    m_catalogue.reset();
    const auto preview = Engine::SpriteRegistry::Get("flowers_preview");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->name(), "flowers_preview");
    EXPECT_FALSE(Engine::SpriteRegistry::Has("not_in_the_catalogue"));
}

TEST_F(PictureTemplateObjectsTest, Registering_DecodesNoImage) {
    // Every file is missing; reading one would log an error.
    ASSERT_NE(Template("moon"), nullptr);
    ASSERT_NE(Template("cake"), nullptr);
    for (const Engine::LogLine& line : m_harness.Log().Lines())
        EXPECT_NE(line.level, Engine::LogLevel::Error) << line.text;
    // A default-constructed template was never registered, and loading it gives null.
    EXPECT_EQ(PictureTemplateObjects::Load(PictureTemplate{}), nullptr);
}

}  // namespace
