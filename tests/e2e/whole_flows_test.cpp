// The flows a player takes through the whole game in Shape by Shape and the settings panel, each a
// script run by the real executable and checked on the screens shown (dump-tree), the sounds
// (dump-audio), the stored records (which must parse and hold exactly what the flow did, before
// and after the quit) and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/flow_run.h"

namespace ShapePuzzle {
namespace {
using namespace Test;
using namespace Test::Paths;

const std::vector<std::string> kOwl = {"branch", "body", "left_wing", "right_wing", "face"};
const std::vector<std::string> kChicken = {"tail", "body", "legs", "comb", "wing"};

// Home to the Shape by Shape topic menu.
void ToShapeByShape(Flow& flow) {
    flow.Tap("Canvas/homePanel/safeArea/playBtn")
        .Tap("Canvas/mode/safeArea/leftMode")
        .Tap("Canvas/inBasicMode/safeArea/rightMode");
}

// Where `first` stands in the log before `second` (both present).
bool Before(const std::string& log, const std::string& first, const std::string& second) {
    const auto a = log.find(first), b = log.find(second);
    return a != std::string::npos && b != std::string::npos && a < b;
}

std::string Title(const Tree& tree, const std::string& screen) {
    return tree.at(Header(screen) + "title").text;
}

// The picture entries of the list shown: the colour of each shown entry's picture.
std::vector<std::string> ListColours(const Tree& tree) {
    std::vector<std::string> colours;
    for (int i = 0; i < 15; ++i) {
        const std::string item = kList + std::to_string(i);
        if (tree.at(item).active) colours.push_back(tree.at(item + "/picture").colour);
    }
    return colours;
}

const std::string kDark = "0,0,0,150";  // a Shape by Shape picture not completed yet
const std::string kDone = "255,255,255,255";

TEST_F(AppFolder, ShapeByShapeFromAFreshInstallTwoPicturesThroughNextThenTheListAndHome) {
    Flow flow(folder, "shape-by-shape");
    const int home = flow.DumpTree();
    flow.Tap("Canvas/homePanel/safeArea/playBtn");
    const int mode = flow.DumpTree();
    flow.Tap("Canvas/mode/safeArea/leftMode");
    const int basic = flow.DumpTree();
    flow.Tap("Canvas/inBasicMode/safeArea/rightMode");
    const int topics = flow.DumpTree();
    flow.Tap(kTopic + "0");
    const int list = flow.DumpTree();
    flow.Tap(kList + "0", 1);
    const int owl = flow.DumpTree();
    flow.Complete("Owl", kOwl);
    const int owlDone = flow.DumpTree();
    // Next: an interstitial first (the stand-in finishes it at once), then the next picture.
    flow.Next();
    const int chicken = flow.DumpTree();
    flow.Complete("Chicken", kChicken).WaitFor("Canvas/RewardPanel/claimBtn");
    const int chickenDone = flow.DumpTree();
    flow.Tap("Canvas/RewardPanel/claimBtn").BackToList();
    const int listAgain = flow.DumpTree();
    flow.BackThrough({"inModeContent", "topicMenu", "inBasicMode", "mode"});
    const int homeAgain = flow.DumpTree();
    const Outcome run = flow.Run("data", "SP_ADS_HEADLESS_AUTO=complete");
    ASSERT_EQ(run.status, 0) << run.output;

    const auto shown = [&](int index) { return ShownUnderCanvas(flow.TreeAt(index)); };
    using Screens = std::vector<std::string>;
    EXPECT_EQ(shown(home), Screens{"homePanel"});
    EXPECT_EQ(shown(mode), Screens{"mode"});
    EXPECT_EQ(shown(basic), Screens{"inBasicMode"});
    EXPECT_EQ(shown(topics), Screens{"topicMenu"});
    EXPECT_EQ(Title(flow.TreeAt(topics), "topicMenu"), "Shape by Shape");
    EXPECT_EQ(shown(list), Screens{"inModeContent"});
    EXPECT_EQ(Title(flow.TreeAt(list), "inModeContent"), "Animals");
    EXPECT_EQ(ListColours(flow.TreeAt(list)), Screens(5, kDark));
    EXPECT_EQ(shown(owl), Screens{"InGameContent1"});
    EXPECT_EQ(Title(flow.TreeAt(owl), "InGameContent1"), "Owl");
    // The first picture meets no mission (frame 1 needs two): no reward panel.
    EXPECT_EQ(shown(owlDone), Screens{"SuccesPanel"});
    EXPECT_EQ(flow.TreeAt(owlDone).at(kSuccess + "picture").sprite, "owl_full");
    EXPECT_EQ(shown(chicken), Screens{"InGameContent1"});
    EXPECT_EQ(Title(flow.TreeAt(chicken), "InGameContent1"), "Chicken");
    // The second one meets the mission of frame 1: its frame over the success panel.
    EXPECT_EQ(shown(chickenDone), (Screens{"RewardPanel", "SuccesPanel"}));
    EXPECT_EQ(flow.TreeAt(chickenDone).at("Canvas/RewardPanel/picture").sprite, "khung rom");
    EXPECT_EQ(shown(listAgain), Screens{"inModeContent"});
    EXPECT_EQ(ListColours(flow.TreeAt(listAgain)), (Screens{kDone, kDone, kDark, kDark, kDark}));
    EXPECT_EQ(shown(homeAgain), Screens{"homePanel"});

    // The next picture opened only once the interstitial had closed.
    const std::string log = flow.Log();
    EXPECT_TRUE(Before(log, "Interstitial ad closed.", "Firebase Event: NextLevel")) << log;
    EXPECT_TRUE(Before(log, "Firebase Event: NextLevel", "Firebase Event: Chicken")) << log;

    // Before the quit: both pictures and the mission's frame saved at once; the first run's
    // chosen frame is only in memory until a save of the settings.
    StoredRecords during = flow.Records();
    ASSERT_TRUE(during.pictureParses && during.settingParses);
    EXPECT_EQ(ProgressOf(during.picture), (Progress{{"owl", "chicken"}, {}, {}, kTwoFrames}));
    EXPECT_EQ(during.setting.IdxFrameChoosed(), -1);
    // After the quit: the same progress, the frame chosen on the first run, sound on, and one
    // interstitial counted.
    StoredRecords after = StoredIn(folder / "data");
    ASSERT_TRUE(after.pictureParses && after.settingParses);
    EXPECT_EQ(ProgressOf(after.picture), (Progress{{"owl", "chicken"}, {}, {}, kTwoFrames}));
    EXPECT_FALSE(after.picture.RemoveAds() || after.picture.NormalPack() ||
                 after.picture.PremiumPack());
    EXPECT_EQ(after.setting.IdxFrameChoosed(), 0);
    EXPECT_FALSE(after.setting.MuteSound());
    EXPECT_EQ(after.all.size(), 3u) << ::testing::PrintToString(after.all);
    EXPECT_EQ(after.all["show_ads_count"], "1");
}

// The clips that sound now, and the starts of every clip.
std::map<std::string, int> Audible(const Soundings& soundings) {
    std::map<std::string, int> audible;
    for (const auto& [clip, sounding] : soundings) {
        if (sounding.audible > 0) audible[clip] = sounding.audible;
    }
    return audible;
}

std::map<std::string, int> Starts(const Soundings& soundings) {
    std::map<std::string, int> starts;
    for (const auto& [clip, sounding] : soundings) starts[clip] = sounding.starts;
    return starts;
}

// A child who cannot read yet hears the names, in the family's language: the mode, the topic
// and the picture when their buttons are tapped (the board the picture's tap opens does not say
// it twice), and the picture again with the cheer.
TEST_F(AppFolder, NamesAreSpokenAsTheirButtonsAreTappedAndWithTheCheer) {
    for (const std::string language : {"en", "vi"}) {
        Flow flow(folder, "names-" + language);
        ToShapeByShape(flow);
        flow.Tap(kTopic + "0").Tap(kList + "0", 1);
        const int opened = flow.DumpAudio();
        flow.Complete("Owl", kOwl);
        const int finished = flow.DumpAudio();
        const Outcome run = flow.Run("data-" + language, "LANG=" + language + "_XX.UTF-8",
                                     "--offline --size 480x270 --seed 7");
        ASSERT_EQ(run.status, 0) << run.output;
        const auto starts = [](const Soundings& soundings) {
            std::map<std::string, int> voices;
            for (const auto& [clip, sounding] : soundings) {
                if (clip.starts_with("voice_")) voices[clip] = sounding.starts;
            }
            return voices;
        };
        const std::string voice = "voice_" + language + "_";
        EXPECT_EQ(starts(flow.AudioAt(opened)),
                  (std::map<std::string, int>{{voice + "mode_basic", 1},
                                              {voice + "mode_shape_by_shape", 1},
                                              {voice + "owl", 1},
                                              {voice + "topic_animals", 1}}));
        EXPECT_EQ(starts(flow.AudioAt(finished))[voice + "owl"], 2);
    }
}

// Sound off in the settings panel silences every sound from then on, through two completed
// pictures (touches, snaps, the in-game tune, cheers, a new frame's cheer) and across a
// restart, where nothing sounds from the start; home from the settings panel shows the
// interstitial first and the home screen only once it is closed; sound on brings the music back.
TEST_F(AppFolder, SoundOffSilencesEverySoundAcrossARestartAndHomeFromSettingsWaitsForTheAd) {
    const std::string settings = "Canvas/SettingPanel/box/";
    Flow muting(folder, "sound-off");
    const int atStart = muting.DumpAudio();
    muting.Tap(Header("homePanel") + "settingBtn").Tap(settings + "soundBtn");
    const int muted = muting.DumpTree();
    const int silent = muting.DumpAudio();
    const int mutedPrefs = muting.DumpPrefs();
    muting.Tap(settings + "exitBtn");
    ToShapeByShape(muting);
    muting.Tap(kTopic + "0").Tap(kList + "0", 1).Complete("Owl", kOwl);
    muting.Next().Complete("Chicken", kChicken);
    muting.WaitFor("Canvas/RewardPanel/claimBtn").Tap("Canvas/RewardPanel/claimBtn");
    muting.BackToList();
    const int played = muting.DumpAudio();
    Outcome run = muting.Run("data", "SP_ADS_HEADLESS_AUTO=complete");
    ASSERT_EQ(run.status, 0) << run.output;

    const Soundings before = muting.AudioAt(atStart);
    EXPECT_EQ(Audible(before), (std::map<std::string, int>{{"menu_music", 1}}));
    const Tree off = muting.TreeAt(muted);
    EXPECT_EQ(off.at(settings + "soundBtn").sprite, "sound_off");
    EXPECT_FALSE(off.at("SoundManager").active);
    EXPECT_TRUE(Audible(muting.AudioAt(silent)).empty());
    // Nothing began to sound after the switch, through two pictures and a new frame.
    EXPECT_EQ(Starts(muting.AudioAt(played)), Starts(muting.AudioAt(silent)));
    EXPECT_TRUE(Audible(muting.AudioAt(played)).empty());
    StoredRecords switched = muting.PrefsAt(mutedPrefs);
    ASSERT_TRUE(switched.settingParses);
    EXPECT_TRUE(switched.setting.MuteSound());
    StoredRecords quit = StoredIn(folder / "data");
    ASSERT_TRUE(quit.pictureParses && quit.settingParses);
    EXPECT_EQ(ProgressOf(quit.picture), (Progress{{"owl", "chicken"}, {}, {}, kTwoFrames}));
    EXPECT_TRUE(quit.setting.MuteSound());

    // The same install again: the ads are drawn and wait for their close button.
    Flow restarted(folder, "sound-off-restarted");
    const int fromStart = restarted.DumpAudio();
    ToShapeByShape(restarted);
    restarted.Tap(kTopic + "0").Tap(kList + "2", 1);
    restarted.Do("drag " + kTray + "tail " + kPlay + "/frame/Cat/tail\nwait 0.6");
    restarted.Tap(Header("InGameContent1") + "backBtn");
    restarted.Tap(Header("inModeContent") + "settingBtn");
    const int stillOff = restarted.DumpTree();
    restarted.TapThen(settings + "homeBtn", "AdOverlay/FullScreen/CloseButton");
    const int ad = restarted.DumpTree();
    const int quiet = restarted.DumpAudio();
    restarted.TapThen("AdOverlay/FullScreen/CloseButton", "Canvas/homePanel");
    const int home = restarted.DumpTree();
    restarted.Tap(Header("homePanel") + "settingBtn").Tap(settings + "soundBtn");
    const int soundOn = restarted.DumpAudio();
    run = restarted.Run("data");
    ASSERT_EQ(run.status, 0) << run.output;

    EXPECT_TRUE(restarted.AudioAt(fromStart).empty()) << "a sound played while sound was off";
    EXPECT_TRUE(restarted.AudioAt(quiet).empty()) << "a sound played while sound was off";
    EXPECT_EQ(restarted.TreeAt(stillOff).at(settings + "soundBtn").sprite, "sound_off");
    // The interstitial is up over the list and the settings; home waits for its close.
    const Tree atAd = restarted.TreeAt(ad);
    EXPECT_TRUE(atAd.at("AdOverlay/FullScreen").active);
    EXPECT_EQ(ShownUnderCanvas(atAd), (std::vector<std::string>{"SettingPanel", "inModeContent"}));
    const Tree atHome = restarted.TreeAt(home);
    EXPECT_EQ(ShownUnderCanvas(atHome), std::vector<std::string>{"homePanel"});
    EXPECT_FALSE(atHome.count("AdOverlay/FullScreen") && atHome.at("AdOverlay/FullScreen").active);
    EXPECT_EQ(Audible(restarted.AudioAt(soundOn)), (std::map<std::string, int>{{"menu_music", 1}}));

    StoredRecords stored = StoredIn(folder / "data");
    ASSERT_TRUE(stored.pictureParses && stored.settingParses);
    EXPECT_EQ(ProgressOf(stored.picture), (Progress{{"owl", "chicken"}, {}, {}, kTwoFrames}));
    EXPECT_FALSE(stored.setting.MuteSound());
    EXPECT_EQ(stored.setting.IdxFrameChoosed(), 0);
}

TEST_F(AppFolder, BackDuringACompletionChangesNoScreenAndThePictureIsRecordedInItsMode) {
    // The back key while the board flies to the centre used to move the navigator a screen back
    // (twice: the basic-mode screen) under the play screen, which ignores it: after the
    // completion the basic-mode screen and the picture list were both shown, and choosing
    // Hidden Shape there made the next Shape by Shape picture count as a Hidden Shape one.
    Flow flow(folder, "back-during-completion");
    ToShapeByShape(flow);
    flow.Tap(kTopic + "0").Tap(kList + "0", 1);
    for (std::size_t i = 0; i + 1 < kOwl.size(); ++i) {
        flow.Do("drag " + kTray + kOwl[i] + " " + kPlay + "/frame/Owl/" + kOwl[i] + "\nwait 0.6");
    }
    flow.Do("drag " + kTray + "face " + kPlay + "/frame/Owl/face\nwait 0.2\nback\nback\nwait 3");
    const int after = flow.DumpTree();
    const Outcome run = flow.Run("data");
    ASSERT_EQ(run.status, 0) << run.output;

    EXPECT_EQ(ShownUnderCanvas(flow.TreeAt(after)), std::vector<std::string>{"SuccesPanel"});
    StoredRecords records = flow.Records();
    ASSERT_TRUE(records.pictureParses && records.settingParses);
    EXPECT_EQ(ProgressOf(records.picture), (Progress{{"owl"}, {}, {}, kFirstFrames}));
    EXPECT_NE(flow.Log().find("GUIManager: back ignored: the screen's back button is off"),
              std::string::npos);
    StoredRecords stored = StoredIn(folder / "data");
    ASSERT_TRUE(stored.pictureParses && stored.settingParses);
    EXPECT_EQ(ProgressOf(stored.picture), (Progress{{"owl"}, {}, {}, kFirstFrames}));
    EXPECT_EQ(stored.setting.IdxFrameChoosed(), 0);
}

}  // namespace
}  // namespace ShapePuzzle
