// The grown-ups' corner's gentler settings in the real game: calm motion (a still play button,
// placed pieces fading in without stars or flights, no bounce, no confetti), strong outlines on
// a piece's place, and bigger pieces in the tray.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/particle_system.h"
#include "game/manager/corner_settings.h"
#include "game/screens/contrast_silhouette.h"
#include "tests/game/screens/play_screen_fixture.h"

namespace {

using namespace PlayTesting;

// Switches calm motion, strong outlines and bigger pieces while the game runs, and measures the
// effect on scales, colours, sprite names and particle systems. The game starts in SetUp, then a
// test changes the settings through Change and lets frames or seconds pass before it measures
// again. Where it helps, the same reading is taken with the setting off and on, so the difference
// can only come from the switch. The last test paints a generated disc directly and needs no
// scene.
class GentleSettingsTest : public PlayScreenTest {
protected:
    void SetUp() override { StartGame(); }
    template <class F>
    static void Change(F change) {
        // Edits a copy of the current settings and hands the whole back, so the settings that a
        // test does not touch keep their values.
        CornerSettings corner = GameManager::Ins()->Corner();
        change(corner);
        GameManager::Ins()->SetCorner(corner);
    }
    Engine::ParticleSystem* Particles(const std::string& path) {
        Engine::GameObject* object = harness.Find(path);
        return object ? object->GetComponent<Engine::ParticleSystem>() : nullptr;
    }
    float PlayButtonScale() {
        return harness.Find("Canvas/homePanel/safeArea/playBtn")->transform()->localScale().x;
    }
};

TEST_F(GentleSettingsTest, CalmMotionStillsThePlayButtonUntilItIsSwitchedOff) {
    Change([](CornerSettings& c) { c.reducedMotion = true; });
    // Four readings over 1.6 seconds, because a single one could catch a pulsing button just as it
    // passes its normal size.
    for (int step = 0; step < 4; ++step) {
        harness.StepSeconds(0.4);
        EXPECT_FLOAT_EQ(PlayButtonScale(), 1.0f);
    }
    Change([](CornerSettings& c) { c.reducedMotion = false; });
    harness.StepSeconds(0.4);
    EXPECT_GT(PlayButtonScale(), 1.05f);
}

TEST_F(GentleSettingsTest, CalmMotionPlacesATappedPieceAtOnceFadingInAndFinishesWithoutABounce) {
    ASSERT_NE(Open(kOwl), nullptr);
    Change([](CornerSettings& c) { c.reducedMotion = true; });
    const int id = OfferedIds().front();
    Reveal(id);
    harness.Tap(GrabPoint(Piece(id)));
    harness.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(Piece(id)->transform()->localEulerAngles().z, 0.0f) << "no wiggle";
    // A tap far from its place: the piece does not fly there, it is placed at once.
    const Vector2 board = ScreenOf(Screen()->TargetPuzzle()->transform());
    const Vector2 place = ScreenOf(Target(id)->transform());
    // Mirrors the place across the board's centre and moves on by two fit zones. With the place at
    // x 300 and the centre at 500, the tap lands at 700 plus the shift; for a place right at the
    // centre, the shift alone keeps the tap out of its zone.
    harness.Tap(place + (board - place) * 2.0f + Vector2{FitZonePixels() * 2, 0});
    EXPECT_FALSE(Piece(id)->gameObject()->ActiveSelf());
    EXPECT_TRUE(Target(id)->gameObject()->ActiveSelf());
    // Read straight after the tap: the place is already active but still mostly transparent, so
    // the fade has only begun. After kCalmFadeSeconds it must be fully opaque.
    EXPECT_LT(Target(id)->color().a, 0.5f);
    EXPECT_FALSE(Particles("Canvas/InGameContent1/starConfetti")->isPlaying());
    harness.StepSeconds(InGameContent1::kCalmFadeSeconds);
    EXPECT_FLOAT_EQ(Target(id)->color().a, 1.0f);

    Engine::UI::Image* finished = Screen()->TargetPuzzle();
    // Tested before each reading below, so the wait can go on if the board object goes away before
    // the success panel shows.
    const Engine::ObjectRef<Engine::Transform> boardTransform(finished->transform());
    float largest = 0;
    for (int piece : OfferedIds()) Place(piece);
    ASSERT_TRUE(harness.RunUntil(
        [&] {
            // Keeps the largest scale seen on the way, since a bounce would be over by the time
            // the panel appears.
            if (boardTransform) largest = std::max(largest, boardTransform->localScale().x);
            const Engine::GameObject* success = harness.Find("Canvas/SuccesPanel");
            return success && success->ActiveInHierarchy();
        },
        10));
    EXPECT_LE(largest, 1.2f + 1e-3f) << "the board grows to its end scale without overshooting";
    EXPECT_FALSE(Particles("Canvas/SuccesPanel/mainPage/confetti")->isPlaying());
    EXPECT_FALSE(Particles("Canvas/SuccesPanel/mainPage/sparkerRainbow")->isPlaying());
}

TEST_F(GentleSettingsTest, StrongOutlinesShowTheStripedSilhouetteOnThePlaceWhileDragging) {
    ASSERT_NE(Open(kOwl), nullptr);
    const int id = OfferedIds().front();
    const std::string own = Piece(id)->sprite()->name();
    Lift(id);
    EXPECT_EQ(Target(id)->sprite()->name(), own);
    // Without strong outlines the place shows the piece's own sprite tinted dark.
    EXPECT_FLOAT_EQ(Target(id)->color().r, 0.0f);
    // Lets go away from the place, so the piece stays unplaced and can be lifted again with the
    // other setting.
    harness.Move(GrabPoint(Piece(id)) + Vector2{0, 400});
    harness.Release();
    harness.StepSeconds(0.6);

    Change([](CornerSettings& c) { c.highContrast = true; });
    Lift(id);
    EXPECT_EQ(Target(id)->sprite()->name(), own + "_contrast");
    // A white tint leaves the sprite's colours as they are; the dark tint of the plain silhouette
    // would swallow the stripes.
    EXPECT_EQ(Target(id)->color(), Engine::Color::White());
    harness.Release();
    harness.StepSeconds(0.6);
    Place(id);
    EXPECT_EQ(Target(id)->sprite()->name(), own) << "a placed piece shows its own picture";
}

TEST_F(GentleSettingsTest, BiggerPiecesGrowInTheTrayButNeverBeyondTheirPlaces) {
    ASSERT_NE(Open(kOwl), nullptr);
    harness.StepFrame();
    std::vector<float> before;
    for (int id : OfferedIds()) before.push_back(Piece(id)->transform()->lossyScale().x);
    Change([](CornerSettings& c) { c.biggerPieces = true; });
    harness.StepFrame();
    int grown = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Readings are paired by position, so the order of the offered pieces must stay the same
        // across the change.
        const int id = OfferedIds()[i];
        // World scale is compared, because a piece in the tray and its place on the board can have
        // differently scaled parents.
        const float after = Piece(id)->transform()->lossyScale().x;
        EXPECT_GE(after, before[i] - 1e-4f) << id;
        EXPECT_LE(after, Target(id)->transform()->lossyScale().x + 1e-4f) << id;
        // Counts only growth above a tenth, so 0.50 has to pass 0.55. One such piece is enough, as
        // a piece already near the size of its place has little room to grow.
        grown += after > before[i] * 1.1f ? 1 : 0;
    }
    EXPECT_GT(grown, 0);
}

// A disc of radius 40 on a 100 x 100 sprite.
TEST(ContrastSilhouettePaint, ARimALineAndBothStripesInsideTheShapeNothingOutside) {
    Engine::Image disc;
    disc.width = disc.height = 100;
    disc.pixels.assign(100 * 100 * 4, 0);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // The centre is (50, 50), so in column 50 the shape runs from y 10 to 90; the depths
            // of the samples below count from y 10. Only alpha is filled in and the colours stay
            // 0, so the painted colours cannot come from the source.
            const bool in = (x - 50) * (x - 50) + (y - 50) * (y - 50) <= 40 * 40;
            disc.pixels[static_cast<std::size_t>((y * 100 + x) * 4 + 3)] = in ? 255 : 0;
        }
    }
    const Engine::Image painted = ContrastSilhouette::Paint(*Engine::Sprite::FromImage(disc));
    ASSERT_EQ(painted.width, 100);
    ASSERT_EQ(painted.height, 100);
    EXPECT_EQ(painted.GetPixel(5, 5).a, 0.0f);
    EXPECT_EQ(painted.GetPixel(50, 12), Engine::Color::White());  // 2 px inside the edge
    const Engine::Color line = painted.GetPixel(50, 18);          // 8 px inside
    EXPECT_LT(line.r + line.g + line.b, 0.5f);
    EXPECT_EQ(line.a, 1.0f);
    int light = 0, dark = 0;
    // Crosses the middle of the disc at least 20 pixels from its edge, clear of the rim and the
    // line sampled above, so both stripe colours have to turn up here.
    for (int x = 30; x <= 70; ++x) {
        const Engine::Color c = painted.GetPixel(x, 50);
        light += c.r > 0.9f && c.b < 0.5f ? 1 : 0;  // yellow
        dark += c.b > 0.5f && c.r < 0.3f ? 1 : 0;   // deep blue
    }
    EXPECT_GT(light, 5);
    EXPECT_GT(dark, 5);
}

}  // namespace
