// The game in each of its languages: the texts come from the language's catalogue, and on every
// screen and panel each text fits the box it is drawn in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_text_rasterizer.h"
#include "engine/ui/rect_transform.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_scenes.h"
#include "game/manager/texts.h"
#include "tests/game/screens/game_ui_scene.h"

namespace {

using namespace GameUiTesting;

struct Language {
    const char* code;
    const char* title;     // the home screen's title in it
    const char* settings;  // the settings panel's title in it
};

class EveryLanguage : public GameUiTest, public ::testing::WithParamInterface<Language> {
protected:
    // Every shown text under the object that does not fit its box, as "path: text": a single
    // line wider than the box, or a wrapping text with more lines than the box's height holds.
    void Overflowing(const Engine::GameObject* object, const std::string& path,
                     std::vector<std::string>& found) {
        if (!object->ActiveInHierarchy()) return;
        const auto* text = object->GetComponent<Engine::UI::Text>();
        const auto* rect = Engine::RectTransform::Of(const_cast<Engine::GameObject*>(object));
        if (text && rect && !text->text().empty()) {
            const Engine::Vector2 box = rect->Size();
            Engine::TextStyle style{.font = text->font(), .pixelSize = text->fontSize()};
            style.bold = text->bold();
            const auto line = m_font.Measure("Hg", style);
            if (text->wrapping()) style.wrapWidth = static_cast<int>(box.x);
            const auto drawn = m_font.Measure(text->text(), style);
            ASSERT_TRUE(line && drawn) << "the font does not load";
            const int lines = std::max(1, static_cast<int>(std::lround(box.y / line->height)));
            if (drawn->width > box.x + 1 || drawn->lineCount > lines) {
                found.push_back(path + ": " + text->text());
            }
        }
        for (int i = 0; i < object->ChildCount(); ++i) {
            const Engine::GameObject* child = object->GetChild(i);
            Overflowing(child, path + "/" + child->Name(), found);
        }
    }
    void ExpectTextsFit(const std::string& where) {
        harness.StepFrames(2);
        std::vector<std::string> found;
        Overflowing(Find("Canvas"), "Canvas", found);
        EXPECT_TRUE(found.empty()) << where << ":\n" << ::testing::PrintToString(found);
    }
    void Show(const std::string& path) {
        ASSERT_NE(Find(path), nullptr) << path;
        Find(path)->SetActive(true);
        ExpectTextsFit(path);
        Find(path)->SetActive(false);
    }

    // Measured with the game's own font.
    Engine::SdlTextRasterizer m_font;
};

TEST_P(EveryLanguage, TextsAreTranslatedAndFitTheirBoxesOnEveryScreen) {
    const Language language = GetParam();
    Store(Const::SETTING_STORAGE, std::string(R"({"idxFrameChoosed":0,"muteSound":false,)") +
                                      R"("privacy":false,"language":")" + language.code + "\"}");
    StartGame();
    EXPECT_EQ(Texts::Language(), language.code);
    EXPECT_EQ(TextOf("Canvas/homePanel/safeArea/gameTitle"), language.title);
    ExpectTextsFit("home");
    for (const char* tap : {kPlay, kBasic, kShapeByShape}) {
        Tap(tap);
        ExpectTextsFit(tap);
    }
    Tap(std::string(kTopics) + "/topic0");
    ExpectTextsFit("picture list");
    Tap(std::string(kEntries) + "/item0");
    ExpectTextsFit("board");
    for (const char* panel : {"Canvas/SettingPanel", "Canvas/FramePanel", "Canvas/MissionPanel",
                              "Canvas/AdsInvalidPanel", "Canvas/LockPanel", "Canvas/ShopPanel",
                              "Canvas/OpenSpecialPanel", "Canvas/QuestionPanel",
                              "Canvas/GrownUpsCorner", "Canvas/BreakPanel"}) {
        Show(panel);
    }
    EXPECT_EQ(TextOf("Canvas/SettingPanel/box/title"), language.settings);
    // The settings' links read in the language too, as the corner's do.
    for (const char* link : {"privacyBtn", "termBtn"}) {
        const std::string label = TextOf(std::string("Canvas/SettingPanel/box/") + link + "/Text");
        EXPECT_EQ(label, Texts::Tr(link == std::string("privacyBtn") ? "Privacy" : "Terms"));
        if (language.code != std::string("en")) {
            EXPECT_NE(label, link == std::string("privacyBtn") ? "Privacy" : "Terms");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage,
                         ::testing::Values(Language{"en", "Shape Puzzle", "Settings"},
                                           Language{"fr", "Puzzle des formes", "Réglages"},
                                           Language{"de", "Formen-Puzzle", "Einstellungen"},
                                           Language{"es", "Puzle de formas", "Ajustes"},
                                           Language{"vi", "Ghép hình", "Cài đặt"}),
                         [](const auto& info) { return std::string(info.param.code); });

// A grown-up's choice is stored and the screens are built again in it, with the child's
// progress as it was.
TEST_F(GameUiTest, SwitchingTheLanguageStoresItAndRebuildsTheScreensInIt) {
    Store(Const::ITEM_STORAGE,
          R"({"sbsItems":["owl"],"hsItems":[],"specialItems":[],"frames":[true,false,false,)"
          R"(false,false,false,false],"removeAds":false,"normalPack":false,"premiumPack":false})");
    StartGame();
    EXPECT_EQ(TextOf("Canvas/homePanel/safeArea/gameTitle"), "Shape Puzzle");
    GameScenes::SwitchLanguage("es");
    harness.StepFrames(3);
    EXPECT_EQ(Texts::Language(), "es");
    EXPECT_EQ(TextOf("Canvas/homePanel/safeArea/gameTitle"), "Puzle de formas");
    EXPECT_NE(Engine::PlayerPrefs::GetString(Const::SETTING_STORAGE).find(R"("language":"es")"),
              std::string::npos);
    EXPECT_EQ(DataManager::instance()->LocalStorage().SbsItems(), std::vector<std::string>{"owl"});
    GameScenes::SwitchLanguage("xx");
    EXPECT_EQ(Texts::Language(), "es");
}

// The language of the first start is the system's, when the game speaks it.
TEST(TextsLanguage, TheSystemLocaleChoosesASupportedLanguage) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {{"fr_FR.UTF-8", "fr"}, {"de_AT", "de"},     {"es", "es"}, {"vi_VN.UTF-8", "vi"},
                 {"en_GB.UTF-8", "en"}, {"pt_BR.UTF-8", ""}, {"C", ""},    {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Texts::LanguageOfLocale(c.locale), c.language) << c.locale;
    }
}

}  // namespace
