// The content data assets: the real compiled catalogue with the structure every mode needs,
// and the loader's handling of small hand-written catalogues (places, lookups, broken entries,
// loading through Resources by name).

#include "game/content/content_catalogue.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <set>

#include "engine/core/log_capture.h"
#include "engine/core/resources.h"

namespace {

namespace fs = std::filesystem;

// SP_TEST_BINARY_DIR from the environment comes first, and the SP_BINARY_DIR macro fixed at build
// time is used when the variable is absent. Only a null result falls back, so a variable that is
// set but empty is still used.
fs::path BinaryDir() {
    const char* dir = std::getenv("SP_TEST_BINARY_DIR");
    return fs::path(dir != nullptr ? dir : SP_BINARY_DIR);
}

// Loads the compiled catalogue once for the whole suite instead of once per test. The tests only
// read it, so they can run in any order. A failed load leaves the pointer null, which is why each
// test starts with ASSERT_NE before it dereferences anything.
class RealCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_catalogue = ContentCatalogue::LoadFile(BinaryDir() / "content/catalogue.json");
    }
    static void TearDownTestSuite() { s_catalogue.reset(); }
    // Being inline, the static member is defined here and needs no separate definition outside the
    // class.
    static inline std::unique_ptr<ContentCatalogue> s_catalogue;
};

// The topic and picture counts are minimums, so content can grow without touching this test. The
// limits on a picture are firmer: three to seven pieces, each at least 120 wide and 120 high.
TEST_F(RealCatalogue, ShapeByShape_HasThreeTopicsOfFiveWithTheNamedPictures) {
    ASSERT_NE(s_catalogue, nullptr);
    const auto& topics = s_catalogue->ListTopicSbsSt();
    ASSERT_GE(topics.size(), 3u);
    std::set<std::string> names;
    for (const auto& topic : topics) {
        EXPECT_GE(topic->puzzleItem.size(), 5u) << topic->title;
        EXPECT_TRUE(topic->picture.IsSet()) << topic->title;
        for (const auto& picture : topic->puzzleItem) {
            names.insert(picture->name);
            EXPECT_GE(picture->children.size(), 3u) << picture->sprite.name;
            EXPECT_LE(picture->children.size(), 7u) << picture->sprite.name;
            for (const PieceTemplate& piece : picture->children) {
                EXPECT_GE(piece.size.x, 120) << piece.sprite.name;
                EXPECT_GE(piece.size.y, 120) << piece.sprite.name;
            }
        }
    }
    // The names were gathered from all topics into one set, so each of these pictures may sit in
    // any topic.
    for (const char* named : {"Moon", "Owl", "Chicken"})
        EXPECT_TRUE(names.contains(named)) << named;
}

// These lists are used by shared index: entry i of the second list belongs to picture i. For
// Hidden Shape only the lengths are compared; for Special each record is also matched to its
// picture by name.
TEST_F(RealCatalogue, HiddenShapeAndSpecial_CarryTheirParallelLists) {
    ASSERT_NE(s_catalogue, nullptr);
    ASSERT_GE(s_catalogue->ListTopicHsSt().size(), 2u);
    for (const auto& topic : s_catalogue->ListTopicHsSt()) {
        EXPECT_GE(topic->puzzleItem.size(), 4u);
        EXPECT_EQ(topic->HiddenItem().size(), topic->puzzleItem.size());
        for (const auto& picture : topic->puzzleItem) {
            EXPECT_TRUE(picture->children.size() == 6 || picture->children.size() == 7)
                << picture->sprite.name;
        }
    }
    ASSERT_GE(s_catalogue->ListTopicSpecialSt().size(), 2u);
    for (const auto& topic : s_catalogue->ListTopicSpecialSt()) {
        EXPECT_GE(topic->puzzleItem.size(), 3u);
        // This has to be an ASSERT, because the loop below indexes both lists with the same i and
        // a shorter record list would be read past its end.
        ASSERT_EQ(topic->ListPuzzleItemPb().size(), topic->puzzleItem.size());
        for (std::size_t i = 0; i < topic->puzzleItem.size(); ++i) {
            const auto& picture = topic->puzzleItem[i];
            // Stops the test before children[0] is read from an empty list.
            ASSERT_FALSE(picture->children.empty());
            EXPECT_EQ(picture->children[0].name, "base");
            // The count includes the base, so a special picture has three to five pieces besides
            // it.
            EXPECT_GE(picture->children.size(), 4u);
            EXPECT_LE(picture->children.size(), 6u);
            const auto& record = topic->ListPuzzleItemPb()[i];
            // The record carries the picture's sprite name, not its display name: in the small
            // catalogue below that is "cake", not "Cake".
            EXPECT_EQ(record->name, picture->sprite.name);
            // The items are the pictures named under "requires". The loader drops a name it does
            // not know, so a misspelt one can show up here as a list that is too short.
            EXPECT_GE(record->items.size(), 2u);
            EXPECT_LE(record->items.size(), 3u);
        }
    }
}

// The three lists are parallel, with index i giving a square frame, its wide form and its mission.
// The loader cuts all three when one is short, so a single missing entry makes every count here
// fall below seven.
TEST_F(RealCatalogue, Frames_AreSevenInBothFormsWithRisingMissions) {
    ASSERT_NE(s_catalogue, nullptr);
    const auto& square = s_catalogue->ListSquareFrameSt();
    const auto& wide = s_catalogue->ListRectangleFrameSt();
    const auto& missions = s_catalogue->ListMissionSt();
    ASSERT_EQ(square.size(), 7u);
    ASSERT_EQ(wide.size(), 7u);
    ASSERT_EQ(missions.size(), 7u);
    std::set<std::string> names;
    // Iterating over pointers to the two lists avoids copying them into the braced list.
    for (const auto* list : {&square, &wide}) {
        for (const auto& frame : *list) {
            names.insert(frame->Picture().name);
            EXPECT_TRUE(fs::exists(frame->Picture().file)) << frame->Picture().file;
        }
    }
    // Both forms share one set, and twelve of the fourteen frames are required by name. The other
    // two may be called anything.
    for (const char* name :
         {"khung day leo", "khung hoa", "khung rung ram", "khung rung xanh", "khung vu tru",
          "khung go ngang", "khung ngang day leo", "khung ngang hoa", "khung ngang rom",
          "khung ngang rung ram", "khung ngang rung xanh", "khung ngang vu tru"}) {
        EXPECT_TRUE(names.contains(name)) << name;
    }
    // The first number must be exactly 0 and each later one strictly greater, so 0, 3, 3 would
    // fail. The loop starts at 1 because it looks back at i - 1.
    EXPECT_EQ(missions[0]->NumberPicture(), 0);
    for (std::size_t i = 1; i < missions.size(); ++i)
        EXPECT_GT(missions[i]->NumberPicture(), missions[i - 1]->NumberPicture());
    // A mission whose frame name matches no known frame still loads, but with an unset picture, so
    // this is what catches a misspelt frame name in the real data.
    for (const auto& mission : missions) EXPECT_TRUE(mission->PictureFrame().IsSet());
}

// Checks only that the files are on disk and does not open them. fs::exists is false for an empty
// path, so a sprite without a file fails as well.
TEST_F(RealCatalogue, EveryFileExistsAndEverySoundPurposeHasClips) {
    ASSERT_NE(s_catalogue, nullptr);
    for (const auto& picture : s_catalogue->AllPictures()) {
        EXPECT_TRUE(fs::exists(picture->sprite.file)) << picture->sprite.file;
        EXPECT_TRUE(fs::exists(picture->full.file)) << picture->full.file;
        for (const PieceTemplate& piece : picture->children)
            EXPECT_TRUE(fs::exists(piece.sprite.file)) << piece.sprite.file;
    }
    // An exact count, unlike the minimums elsewhere: adding a background means changing this
    // number.
    EXPECT_EQ(s_catalogue->Backgrounds().size(), 4u);
    for (const char* ui : {"question_mark", "hint_hand", "lock", "btn_back"})
        EXPECT_NE(s_catalogue->FindSprite(ui), nullptr) << ui;
    // Each purpose is paired with the fewest clips it may have; more are accepted.
    const std::pair<const char*, std::size_t> sounds[] = {
        {"mainSound", 1},    {"ingameSound", 2},       {"hooraySound", 2},
        {"hooray2Sound", 2}, {"congratulateSound", 2}, {"cheerSound", 2},
        {"snapSound", 1},    {"touchSound", 1},        {"touchSound2", 1}};
    for (const auto& [purpose, count] : sounds) {
        // An unknown purpose gives an empty list, so a purpose missing from the catalogue fails on
        // its count. Being an ASSERT, it also guarantees that the [0] after the loop has a clip to
        // read.
        ASSERT_GE(s_catalogue->Sounds(purpose).size(), count) << purpose;
        for (const SoundClip& clip : s_catalogue->Sounds(purpose))
            EXPECT_TRUE(fs::exists(clip.file)) << clip.file;
    }
    EXPECT_TRUE(s_catalogue->Sounds("mainSound")[0].loop);
}

// A small catalogue; its PNG files do not exist, which loading must not notice.
const char* kSmallCatalogue = R"({
 "sbs": [ { "title": "Shapes", "picture": {"sprite": "topic_shapes", "file": "sprites/topics/topic_shapes.png", "width": 420, "height": 420},
   "pictures": [ { "name": "Moon", "sprite": "moon", "file": "sprites/pictures/moon.png", "width": 800, "height": 800,
     "full": {"sprite": "moon_full", "file": "sprites/pictures/moon_full.png", "width": 800, "height": 800},
     "children": [ {"name": "crescent", "sprite": "moon_crescent", "file": "sprites/pieces/moon_crescent.png", "width": 130, "height": 140, "x": -115, "y": 90.5},
                   {"name": "star", "sprite": "moon_star", "file": "sprites/pieces/moon_star.png", "width": 120, "height": 120, "x": 110, "y": 140} ] } ] } ],
 "hs": [ { "title": "Garden", "pictures": [
     { "name": "Flowers", "sprite": "flowers", "file": "f.png", "children": [],
       "preview": {"sprite": "flowers_preview", "file": "fp.png"} },
     { "name": "Weeds", "sprite": "weeds", "file": "w.png", "children": [] } ] } ],
 "special": [ { "title": "Party", "pictures": [
     { "name": "Cake", "sprite": "cake", "file": "c.png", "children": [ {"name": "base", "sprite": "cake_base", "file": "cb.png"} ],
       "requires": ["moon", "dragon"] } ] } ],
 "squareFrames": [ {"sprite": "khung go", "title": "Wood", "file": "sprites/frames/khung_go.png"},
                   {"sprite": "khung hoa", "title": "Flowers", "file": "sprites/frames/khung_hoa.png"} ],
 "wideFrames": [ {"sprite": "khung go ngang", "title": "Wood", "file": "sprites/frames/khung_go_ngang.png"} ],
 "missions": [ {"numberPicture": 0, "pictureFrame": "khung go"}, {"numberPicture": 3, "pictureFrame": "khung hoa"} ],
 "backgrounds": [ {"sprite": "bg_0", "file": "sprites/backgrounds/bg_0.png"} ],
 "topics": [], "ui": [ {"sprite": "question_mark", "file": "sprites/ui/question_mark.png"} ],
 "sounds": { "snapSound": [ {"file": "sounds/snap.wav", "length": 0.16, "loop": false} ] }
})";

TEST(ContentCatalogueTest, Parse_GivesTemplatesWithPlacesAndResolvedFiles) {
    // Holds the messages logged for the broken entries in this catalogue. They are not checked
    // here; the next test does that.
    Engine::LogCapture log;
    const auto catalogue = ContentCatalogue::Parse(kSmallCatalogue, "/content");
    ASSERT_NE(catalogue, nullptr);
    // at() throws when an entry is missing, so a lost topic or picture ends the test with an
    // exception instead of an invalid read.
    const auto& moon = *catalogue->ListTopicSbsSt().at(0)->puzzleItem.at(0);
    EXPECT_EQ(moon.name, "Moon");
    EXPECT_EQ(moon.sprite.name, "moon");
    EXPECT_EQ(moon.sprite.file, fs::path("/content/sprites/pictures/moon.png"));
    EXPECT_EQ(moon.full.name, "moon_full");
    ASSERT_EQ(moon.children.size(), 2u);
    EXPECT_EQ(moon.children[0].name, "crescent");
    // "x" and "y" become the position, "width" and "height" the size. The 90.5 shows that
    // fractions survive.
    EXPECT_FLOAT_EQ(moon.children[0].position.x, -115.0f);
    EXPECT_FLOAT_EQ(moon.children[0].position.y, 90.5f);
    EXPECT_FLOAT_EQ(moon.children[0].size.x, 130.0f);
    EXPECT_FLOAT_EQ(moon.children[0].size.y, 140.0f);
    // Lookup is by sprite name, and comparing addresses proves that the lookup and the topic share
    // one template object and not two equal copies.
    EXPECT_EQ(catalogue->FindPicture("moon").get(), &moon);
    // Sprites of pieces can be found by name just as those of whole pictures can.
    EXPECT_EQ(catalogue->FindSprite("moon_star")->file,
              fs::path("/content/sprites/pieces/moon_star.png"));
    EXPECT_EQ(catalogue->ListTopicSbsSt()[0]->picture.name, "topic_shapes");
    EXPECT_EQ(catalogue->ListMissionSt().at(0)->PictureFrame().name, "khung go");
    EXPECT_EQ(catalogue->Sounds("snapSound").at(0).file, fs::path("/content/sounds/snap.wav"));
    // Asking for an unknown purpose is allowed and gives an empty list, so callers need no check
    // for null.
    EXPECT_TRUE(catalogue->Sounds("no such purpose").empty());
}

// Uses the same small catalogue, which holds three deliberate faults. None of them stops the load:
// each costs only the affected entry and logs an error.
TEST(ContentCatalogueTest, BrokenEntries_AreLoggedAndLeftOutKeepingListsParallel) {
    Engine::LogCapture log;
    const auto catalogue = ContentCatalogue::Parse(kSmallCatalogue, "/content");
    ASSERT_NE(catalogue, nullptr);
    // The Hidden Shape picture without a preview goes, so previews stay aligned with pictures.
    const auto& garden = *catalogue->ListTopicHsSt().at(0);
    // Flowers and Weeds go in and only Flowers comes out. Dropping just the missing preview would
    // leave two pictures against one preview.
    ASSERT_EQ(garden.puzzleItem.size(), 1u);
    EXPECT_EQ(garden.HiddenItem().size(), 1u);
    EXPECT_EQ(garden.HiddenItem()[0].name, "flowers_preview");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Hidden Shape picture weeds has no preview"));
    // An unknown prerequisite is dropped; the known one stays.
    const auto& cake = *catalogue->ListTopicSpecialSt().at(0)->ListPuzzleItemPb().at(0);
    EXPECT_EQ(cake.name, "cake");
    ASSERT_EQ(cake.items.size(), 1u);
    // "moon" is a Shape by Shape picture, so prerequisites are resolved across modes.
    EXPECT_EQ(cake.items[0]->sprite.name, "moon");
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "special picture cake requires an unknown picture"));
    // One wide frame for two square frames: only frame 0 stays usable in all three lists.
    EXPECT_EQ(catalogue->ListSquareFrameSt().size(), 1u);
    // Two square frames, one wide frame and two missions become one of each, so an index valid in
    // one list is valid in the others.
    EXPECT_EQ(catalogue->ListRectangleFrameSt().size(), 1u);
    EXPECT_EQ(catalogue->ListMissionSt().size(), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "only the first 1 frames are used"));
}

// A value of the wrong type costs only that value. The entry holding it stays, and so do its other
// fields and its neighbours.
TEST(ContentCatalogueTest, WrongTypedValues_ReadAsDefaultsAndTheRestLoads) {
    Engine::LogCapture log;
    const auto catalogue = ContentCatalogue::Parse(R"({
 "sbs": [ { "title": "Shapes", "pictures": [ { "name": "Moon", "sprite": "moon", "file": "m.png",
     "children": [ {"name": "a", "sprite": "moon_a", "file": "a.png", "width": 130, "height": 140,
                    "x": "left", "y": true},
                   {"name": "b", "sprite": "moon_b", "file": "b.png", "x": 12.5, "y": -4} ] } ] } ],
 "squareFrames": [ {"sprite": "khung go", "file": "g.png"} ],
 "wideFrames": [ {"sprite": "khung go ngang", "file": "gn.png"} ],
 "missions": [ {"numberPicture": 0, "pictureFrame": "khung gone"} ],
 "sounds": { "mainSound": [ {"file": "main.wav", "length": "long", "loop": "yes"},
                            {"file": "main2.wav", "length": 2.5, "loop": true} ] }
})",
                                                   "/content");
    ASSERT_NE(catalogue, nullptr);
    const auto& moon = *catalogue->ListTopicSbsSt().at(0)->puzzleItem.at(0);
    ASSERT_EQ(moon.children.size(), 2u);
    // The string "left" and the boolean true both read as 0; true is not converted to 1. The piece
    // still keeps its width of 130.
    EXPECT_FLOAT_EQ(moon.children[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(moon.children[0].position.y, 0.0f);
    EXPECT_FLOAT_EQ(moon.children[0].size.x, 130.0f);
    EXPECT_FLOAT_EQ(moon.children[1].position.x, 12.5f);
    EXPECT_FLOAT_EQ(moon.children[1].position.y, -4.0f);
    const auto& clips = catalogue->Sounds("mainSound");
    ASSERT_EQ(clips.size(), 2u);
    // The first clip stays in the list because its file name reads, with length 0 and no looping
    // in place of "long" and "yes". The second clip shows that well-typed values do come through.
    EXPECT_FLOAT_EQ(clips[0].length, 0.0f);
    EXPECT_FALSE(clips[0].loop);
    EXPECT_FLOAT_EQ(clips[1].length, 2.5f);
    EXPECT_TRUE(clips[1].loop);
    // A mission naming no frame keeps its place in the parallel lists and says so.
    ASSERT_EQ(catalogue->ListMissionSt().size(), 1u);
    // "khung gone" begins with the existing name "khung go", so this also shows that frame names
    // must match in full.
    EXPECT_FALSE(catalogue->ListMissionSt()[0]->PictureFrame().IsSet());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "mission 0 names no known frame"));
}

// Two different rules apply. Between entries, the first sprite with a given name is kept. Inside
// one JSON object, the last of several members with the same key counts.
TEST(ContentCatalogueTest, RepeatedNames_TheFirstSpriteAndTheLastMemberOfAnEntryWin) {
    Engine::LogCapture log;
    const auto catalogue = ContentCatalogue::Parse(R"({
 "backgrounds": [ {"sprite": "bg_0", "file": "first.png"} ],
 "ui": [ {"sprite": "bg_0", "file": "second.png"},
         {"sprite": "lock", "file": "lock.png", "sprite": "lock_last"} ],
 "sounds": { "snapSound": [ {"file": "old.wav"} ], "snapSound": [ {"file": "new.wav"} ],
             "touchSound": [ {"file": "touch.wav"} ], "touchSound": [ {"loop": true} ] },
 "squareFrames": [], "wideFrames": [], "missions": []
})",
                                                   "/content");
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(fs::path(catalogue->FindSprite("bg_0")->file), fs::path("/content/first.png"));
    EXPECT_EQ(catalogue->Backgrounds().size(), 1u);
    // This entry repeats its "sprite" key, so its name is "lock_last" and "lock" is never
    // registered.
    EXPECT_EQ(catalogue->FindSprite("lock"), nullptr);
    ASSERT_NE(catalogue->FindSprite("lock_last"), nullptr);
    // The two sprites are bg_0 and lock_last; the second bg_0 adds nothing.
    EXPECT_EQ(catalogue->Sprites().size(), 2u);
    // The later "snapSound" list replaces the earlier one. Were they merged, there would be two
    // clips.
    ASSERT_EQ(catalogue->Sounds("snapSound").size(), 1u);
    EXPECT_EQ(catalogue->Sounds("snapSound")[0].file, fs::path("/content/new.wav"));
    // A clip without a file is left out, and the loader does not go back to touch.wav from the
    // overridden list.
    EXPECT_TRUE(catalogue->Sounds("touchSound").empty()) << "its last list has no file";
}

// Tries five folders with four file names against the result of std::filesystem's own join. An
// absolute file name replaces the folder, so "/content" with "/elsewhere/a.png" gives
// "/elsewhere/a.png", and "/content/" gains no second slash.
TEST(ContentCatalogueTest, FileNames_JoinTheFolderAsPathsDo) {
    Engine::LogCapture log;
    for (const char* folder : {"/content", "/content/", "content", "", "/"}) {
        for (const char* file : {"a.png", "sprites/a b.png", "/elsewhere/a.png", "./a.png"}) {
            // The file name is pasted straight into the JSON text. That works because none of the
            // names has a quote or backslash that would need escaping.
            const std::string text = R"({"ui": [ {"sprite": "s", "file": ")" + std::string(file) +
                                     R"("} ], "sounds": {"snapSound": [
                                     {"file": ")" +
                                     file + R"("} ] }})";
            const auto catalogue = ContentCatalogue::Parse(text, folder);
            ASSERT_NE(catalogue, nullptr);
            const fs::path expected = fs::path(folder) / file;
            EXPECT_EQ(catalogue->FindSprite("s")->file, expected.string()) << folder << " " << file;
            EXPECT_EQ(catalogue->Sounds("snapSound").at(0).file, expected) << folder << " " << file;
        }
    }
}

// Both failures return null and log an error: text that ends inside an open array, and a file that
// cannot be opened, whose path appears in the message.
TEST(ContentCatalogueTest, UnreadableCatalogue_GivesNothingAndSaysWhy) {
    Engine::LogCapture log;
    EXPECT_EQ(ContentCatalogue::Parse("{ \"sbs\": [", "/content"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Content catalogue: not valid JSON"));
    EXPECT_EQ(ContentCatalogue::LoadFile("/nonexistent/catalogue.json"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "cannot read /nonexistent/catalogue.json"));
}

TEST(ContentCatalogueTest, ThroughResources_PublishesObjectDataAndPrerequisitesByName) {
    Engine::LogCapture log;
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    const fs::path root =
        fs::temp_directory_path() / ("sp_catalogue_" + std::to_string(::getpid()));
    fs::create_directories(root);
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before anything loads it.
    std::ofstream(root / "catalogue.json") << kSmallCatalogue;
    ContentCatalogue::RegisterLoader();
    Engine::Resources::SetRoot(root);

    ContentCatalogue* catalogue = ContentCatalogue::LoadFromResources();
    ASSERT_NE(catalogue, nullptr);
    const ObjectData* published = Engine::Resources::Load<ObjectData>("ObjectData");
    // One shared instance; loading again (a scene reload) keeps what was handed out.
    EXPECT_EQ(catalogue, ContentCatalogue::LoadFromResources());
    EXPECT_EQ(published, Engine::Resources::Load<ObjectData>("ObjectData"));
    // The folder given to SetRoot is the one that sprite files are resolved against.
    EXPECT_EQ(catalogue->FindSprite("bg_0")->file, root / "sprites/backgrounds/bg_0.png");
    const ObjectData* objects = Engine::Resources::Load<ObjectData>("ObjectData");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->itemCategories.size(), 3u);
    EXPECT_EQ(objects->itemCategories[0].Name, "Shape by Shape");
    EXPECT_EQ(objects->itemCategories[0].topicSt.at(0)->title, "Shapes");
    // A special picture's record is published under its sprite name, so other code can load it
    // without holding the catalogue.
    const SpecicalTopicSt* cake = Engine::Resources::Load<SpecicalTopicSt>("cake");
    ASSERT_NE(cake, nullptr);
    EXPECT_EQ(cake->items.at(0)->name, "Moon");

    // The file and the cache both have to go: repeated loads hand back the cached instance, so
    // deleting the file alone would not bring out the failure. The pointers taken above are not
    // used after this.
    fs::remove(root / "catalogue.json");
    Engine::Resources::ClearCache();
    EXPECT_EQ(ContentCatalogue::LoadFromResources(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no \"catalogue\" among the resources"));
    fs::remove_all(root);
}

}  // namespace
