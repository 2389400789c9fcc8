// Kept half-done pictures as the play screen reads them: a kept Hidden Shape board comes back
// with its draw and its placed pieces, and an entry that is damaged or does not fit its board
// starts the picture afresh with a log line.
#include <gtest/gtest.h>

#include "game/screens/half_done_pictures.h"
#include "tests/game/screens/play_screen_fixture.h"

namespace {

using namespace PlayTesting;

// Writes kept pictures into the preferences as text, starts the game, opens a picture and compares
// the board with that text. One test brings back a valid entry with its draw and its placed piece.
// The parameterised one feeds in damaged entries for the owl and expects a full board, a warning
// and no kept entry afterwards.
TEST_F(PlayScreenTest, AKeptHiddenShapeBoardComesBackWithItsDrawAndItsPlacedPiece) {
    Engine::PlayerPrefs::SetString(HalfDonePictures::kKey,
                                   R"({"200/house":{"placed":[4],"hidden":[4,0,2]}})");
    StartGame();
    ASSERT_NE(Open(kHouse), nullptr);
    // The draw must return in its stored order, not sorted.
    EXPECT_EQ(Screen()->IdxRandoms(), (std::vector<int>{4, 0, 2}));
    // Three pieces were drawn and one of them is placed, which leaves two.
    EXPECT_EQ(Screen()->CountItem(), 2);
    EXPECT_FALSE(Piece(4)->gameObject()->ActiveSelf());
    EXPECT_EQ(Target(4)->sprite(), Piece(4)->sprite());
    EXPECT_TRUE(Piece(0)->gameObject()->ActiveSelf());
}

struct DamagedEntry {
    const char* name;
    const char* stored;
    // A part of the expected warning, not the whole line.
    const char* logged;
};

class DamagedKeptPicture : public PlayScreenTest,
                           public ::testing::WithParamInterface<DamagedEntry> {};

TEST_P(DamagedKeptPicture, StartsThePictureAfreshAndSaysSo) {
    // Has to come before StartGame, so that the game finds the text as if an earlier run had left
    // it.
    Engine::PlayerPrefs::SetString(HalfDonePictures::kKey, GetParam().stored);
    StartGame();
    ASSERT_NE(Open(kOwl), nullptr);
    EXPECT_EQ(Screen()->CountItem(), 5);
    for (int id = 0; id < 5; ++id) EXPECT_TRUE(Piece(id)->gameObject()->ActiveSelf()) << id;
    EXPECT_TRUE(harness.Log().Contains(Engine::LogLevel::Warning, GetParam().logged))
        << harness.Log().Text();
    // Opening the picture must also drop the damaged entry, not just ignore it.
    EXPECT_FALSE(HalfDonePictures::Find(Const::MODE_SBS, "owl"));
}

// The first three texts cannot be read as an entry. The others can, but do not fit a board with
// ids 0 to 4: 9 is out of range, 1 comes twice, and five placed pieces leave nothing to play.
INSTANTIATE_TEST_SUITE_P(
    Entries, DamagedKeptPicture,
    ::testing::Values(DamagedEntry{"NotJson", "{oops", "the kept pictures do not read"},
                      DamagedEntry{"NotAnObject", R"({"100/owl":"x"})", "100/owl does not read"},
                      DamagedEntry{"WrongType", R"({"100/owl":{"placed":["0"],"hidden":[]}})",
                                   "100/owl does not read"},
                      DamagedEntry{"NoSuchPiece", R"({"100/owl":{"placed":[9],"hidden":[]}})",
                                   "the kept pieces of owl do not fit its board"},
                      DamagedEntry{"Twice", R"({"100/owl":{"placed":[1,1],"hidden":[]}})",
                                   "the kept pieces of owl do not fit its board"},
                      DamagedEntry{"EveryPiece",
                                   R"({"100/owl":{"placed":[0,1,2,3,4],"hidden":[]}})",
                                   "the kept pieces of owl do not fit its board"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
