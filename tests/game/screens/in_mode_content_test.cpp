#include "game/screens/in_mode_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/grid_layout_group.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/screens/half_done_pictures.h"
#include "game/screens/item_topic_btn.h"
#include "tests/game/screens/game_ui_scene.h"

namespace {

using namespace GameUiTesting;
using Names = std::vector<std::string>;

std::string Entry(int index) {
    return std::string(kEntries) + "/item" + std::to_string(index);
}

// The arguments are pasted between the brackets as they are, so names bring their own quotes and
// commas: "owl","cat" gives "sbsItems":["owl","cat"], and an empty argument gives an empty list.
// Only the first of the seven frames is open.
std::string Progress(const std::string& sbs, const std::string& hs, const std::string& special) {
    return R"({"sbsItems":[)" + sbs + R"(],"hsItems":[)" + hs + R"(],"specialItems":[)" + special +
           R"(],"frames":[true,false,false,false,false,false,false],"removeAds":false,)"
           R"("normalPack":false,"premiumPack":false})";
}

std::string Settings(int frame) {
    return R"({"idxFrameChoosed":)" + std::to_string(frame) +
           R"(,"muteSound":false,"privacy":false})";
}

// How an entry looks: its picture's sprite, black silhouette or not, locked or not, and where the
// picture sits in its frame.
struct Look {
    std::string sprite;
    bool silhouette = false;
    bool locked = false;
    Engine::Vector2 place;
    // Lets EXPECT_EQ compare whole vectors: an entry that differs in any of the four members, is
    // missing, or stands in another position fails the list.
    bool operator==(const Look&) const = default;
};

// GoogleTest prints a Look through this operator when a comparison fails, for example
// "chicken_full silhouette at -10,0".
std::ostream& operator<<(std::ostream& out, const Look& look) {
    return out << look.sprite << (look.silhouette ? " silhouette" : "")
               << (look.locked ? " locked" : "") << " at " << look.place.x << "," << look.place.y;
}

class PictureListTest : public GameUiTest {
protected:
    // modeWay holds the taps between the play button and the topic list: two for the basic modes,
    // one for special. A failed ASSERT returns from this helper only, so the calling test still
    // runs its own expectations.
    void Open(const std::vector<const char*>& modeWay, int topic) {
        StartGame();
        Tap(kPlay);
        for (const char* path : modeWay) Tap(path);
        Tap(std::string(kTopics) + "/topic" + std::to_string(topic));
        ASSERT_TRUE(Shown(kPictureList));
    }
    // Entries that are not active in the hierarchy are skipped, so the result holds just what the
    // player sees, in the order of ItemTopics.
    std::vector<Look> Looks() const {
        std::vector<Look> looks;
        for (ItemTopicBtn* item : InModeContent::instance()->ItemTopics()) {
            if (!item->gameObject()->ActiveInHierarchy()) continue;
            const Engine::UI::Image* picture = item->Picture();
            const auto& sprite = picture->sprite();
            looks.push_back({sprite ? sprite->name() : "<none>",
                             picture->color() == Engine::Color(0, 0, 0, 150.0f / 255.0f),
                             item->Locked(), picture->transform()->localPosition().xy()});
        }
        return looks;
    }
    Engine::Vector2 CellSize() const { return InModeContent::instance()->content()->cellSize(); }
    static Names StoredSpecial() { return DataManager::instance()->LocalStorage().SpecialItems(); }
};

// A square frame and where a Shape by Shape picture sits in it.
struct FramePlace {
    int frame;
    Engine::Vector2 place;
};

class ShapeByShapeListTest : public PictureListTest,
                             public ::testing::WithParamInterface<FramePlace> {};

TEST_P(ShapeByShapeListTest, ShowsCompletedPicturesAndSilhouettesPlacedForTheFrame) {
    const FramePlace c = GetParam();
    Store(Const::ITEM_STORAGE, Progress(R"("owl","cat")", "", ""));
    Store(Const::SETTING_STORAGE, Settings(c.frame));
    Open({kBasic, kShapeByShape}, 0);
    EXPECT_EQ(Looks(), (std::vector<Look>{{"owl_full", false, false, c.place},
                                          {"chicken_shape", true, false, c.place},
                                          {"cat_full", false, false, c.place},
                                          {"fish_shape", true, false, c.place},
                                          {"snail_shape", true, false, c.place}}));
    EXPECT_EQ(CellSize(), Engine::Vector2(600, 550));
}

// Share of the pixels where one sprite is drawn and the other is clear.
double MaskDifference(const Engine::Sprite& a, const Engine::Sprite& b) {
    const Engine::Texture* ta = a.texture();
    const Engine::Texture* tb = b.texture();
    if (!ta || !tb || ta->Width() != tb->Width() || ta->Height() != tb->Height()) return 1.0;
    const auto pa = ta->Pixels();
    const auto pb = tb->Pixels();
    std::size_t differ = 0;
    for (std::size_t i = 3; i < pa.size(); i += 4) differ += (pa[i] > 127) != (pb[i] > 127);
    return static_cast<double>(differ) / (pa.size() / 4);
}

// On a fresh install every Animals picture is a silhouette, and a child tells them apart by
// their outlines: no two are drawn over (nearly) the same pixels, as five round backdrops were.
TEST_F(PictureListTest, ShapeByShapeSilhouettesShowEachPicturesOwnOutline) {
    Open({kBasic, kShapeByShape}, 0);
    std::vector<std::shared_ptr<Engine::Sprite>> silhouettes;
    for (ItemTopicBtn* item : InModeContent::instance()->ItemTopics()) {
        if (item->gameObject()->ActiveInHierarchy())
            silhouettes.push_back(item->Picture()->sprite());
    }
    ASSERT_EQ(silhouettes.size(), 5u);
    for (std::size_t i = 0; i < silhouettes.size(); ++i) {
        ASSERT_NE(silhouettes[i], nullptr);
        for (std::size_t j = i + 1; j < silhouettes.size(); ++j) {
            EXPECT_GT(MaskDifference(*silhouettes[i], *silhouettes[j]), 0.08)
                << silhouettes[i]->name() << " and " << silhouettes[j]->name();
        }
    }
}

// A picture left half done is marked in its list; a finished one is not, even with a stale
// entry, and neither are the pictures of another mode.
TEST_F(PictureListTest, PicturesLeftHalfDoneAreMarked) {
    Store(Const::ITEM_STORAGE, Progress(R"("cat")", "", ""));
    Store(HalfDonePictures::kKey, R"({"100/owl":{"placed":[0],"hidden":[]},)"
                                  R"("100/cat":{"placed":[1],"hidden":[]},)"
                                  R"("200/chicken":{"placed":[1],"hidden":[0,1,2]}})");
    Open({kBasic, kShapeByShape}, 0);
    std::vector<bool> marked;
    for (ItemTopicBtn* item : InModeContent::instance()->ItemTopics()) {
        if (item->gameObject()->ActiveInHierarchy()) marked.push_back(item->HalfDone());
    }
    EXPECT_EQ(marked, (std::vector<bool>{true, false, false, false, false}));
}

// "khung go" has no place of its own, "khung day leo" and "khung vu tru" have.
INSTANTIATE_TEST_SUITE_P(Frames, ShapeByShapeListTest,
                         ::testing::Values(FramePlace{0, {-10, 0}}, FramePlace{2, {20, 0}},
                                           FramePlace{6, {0, -10}}));

TEST_F(PictureListTest, HiddenShapeShowsThePreviewUntilCompletedAndNothingIsLocked) {
    Store(Const::ITEM_STORAGE, Progress("", R"("garden","winter")", ""));
    Open({kBasic, kHiddenShape}, 0);
    const Engine::Vector2 place{10, 0};
    // In this mode an unfinished picture is told apart by its sprite, _preview instead of _full,
    // so no entry is tinted.
    EXPECT_EQ(Looks(), (std::vector<Look>{{"house_preview", false, false, place},
                                          {"garden_full", false, false, place},
                                          {"farm_preview", false, false, place},
                                          {"winter_full", false, false, place}}));
    EXPECT_EQ(CellSize(), Engine::Vector2(500, 350));
}

TEST_F(PictureListTest, SpecialPicturesUnlockByStoredRecordOrCompletedShapeByShapePictures) {
    // Park needs owl and sun (both done), picnic chicken and rainbow (one done), pond is stored.
    Store(Const::ITEM_STORAGE, Progress(R"("owl","sun","chicken")", "", R"("pond")"));
    Store(Const::SETTING_STORAGE, Settings(4));  // the wide "khung ngang rung xanh"
    Open({kSpecial}, 0);
    const Engine::Vector2 place{10, 0};
    // A locked special picture shows its full sprite untinted; the lock alone marks it. One of
    // picnic's two pictures being done is not enough.
    EXPECT_EQ(Looks(), (std::vector<Look>{{"park_full", false, false, place},
                                          {"picnic_full", false, true, place},
                                          {"pond_full", false, false, place}}));
    EXPECT_EQ(CellSize(), Engine::Vector2(550, 300));
    // Showing the list has itself recorded the unlock: park is appended after the stored pond,
    // while picnic is not added.
    EXPECT_EQ(StoredSpecial(), (Names{"pond", "park"}));
}

TEST_F(PictureListTest, TheSpecialUnlockIsStoredOnceHoweverOftenTheListIsShown) {
    Store(Const::ITEM_STORAGE, Progress(R"("owl","sun")", "", ""));
    Open({kSpecial}, 0);
    // Each round leaves for topic 1 and returns to topic 0, so with the first opening the special
    // list is shown three times. A second record would make the stored names park, park.
    for (int again = 0; again < 2; ++again) {
        Tap(Header(kPictureList, "backBtn"));
        Tap(std::string(kTopics) + "/topic1");
        Tap(Header(kPictureList, "backBtn"));
        Tap(std::string(kTopics) + "/topic0");
    }
    EXPECT_EQ(StoredSpecial(), Names{"park"});
    // The check above reads the storage object in memory; the saved string has to be read after
    // Quit. The closing bracket in the searched text also rules out a second name.
    harness.Quit();  // the game's end saves the progress
    const std::string stored = Engine::PlayerPrefs::GetString(Const::ITEM_STORAGE);
    EXPECT_NE(stored.find(R"("specialItems":["park"])"), std::string::npos) << stored;
}

TEST_F(PictureListTest, WithoutAPlayScreenAPictureTapIsLoggedAndTheListStays) {
    Open({kBasic, kShapeByShape}, 0);
    // A game without the play screen's template.
    Engine::DestroyImmediate(harness.Find("Templates/InGameContent1"));
    Tap(Entry(1));
    EXPECT_TRUE(Shown(kPictureList));
    // The tap makes entry 1 the current item even though no play screen follows.
    EXPECT_EQ(InModeContent::instance()->IdCurItem(), 1);
    EXPECT_TRUE(harness.Log().Contains("the puzzle is not available; 'Chicken' is not opened"));
    EXPECT_EQ(GUIManager::instance()->Current()->Name(), "inModeContent");
}

TEST_F(PictureListTest, NextLevelComesBackToTheListAfterTheLastOrALockedPicture) {
    Store(Const::ITEM_STORAGE, Progress(R"("owl","sun")", "", ""));
    Open({kSpecial}, 0);
    InModeContent* list = InModeContent::instance();
    // Park (0) is open, picnic (1) locked: from park the next level is the list.
    Tap(Entry(0));
    // The tap made entry 0 current, so the candidate is entry 1, picnic, which stays locked
    // because chicken and rainbow are not completed.
    list->GetNextLevel();
    // A failed opening logs this text, so its absence shows that the locked picture was not tried
    // and rejected.
    EXPECT_FALSE(harness.Log().Contains("'Picnic' is not opened"));
    EXPECT_EQ(NameOf(GUIManager::instance()->Current()), "inModeContent");
    // The topic menu must be the previous screen, otherwise going back from the list would lead
    // somewhere other than the topics.
    EXPECT_EQ(NameOf(GUIManager::instance()->Previous()), "topicMenu");
    EXPECT_TRUE(Shown(kPictureList));
    // From the last picture there is no next one either.
    Tap(Entry(2));
    list->GetNextLevel();
    EXPECT_TRUE(Shown(kPictureList));
}

}  // namespace
