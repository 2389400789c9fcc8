/*
 * Exercises a stack of UI panels: how it comes into being, how panels are cloned from templates by
 * type name, and how showing and hiding change what is on top. Small panel classes write their
 * shows and hides to a shared journal, which lets a test check the order of calls as well as the
 * end state. SetUp registers the templates under "UI/" plus the class name, the path from which
 * the stack clones a panel on first use. Destroyed objects are checked after a stepped frame,
 * since removal is not complete at the call.
 */
#include "qor/hud/ui_panel/ui_panels.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_harness.h"
#include "qor/hud/ui_panel/hud_system.h"
#include "qor/hud/ui_panel/panel.h"

using namespace Engine;
using QOR::Common::HUDSystem;
using QOR::Common::Panel;
using QOR::Common::PanelTypeName;
using QOR::Common::ShowType;

namespace {

// Global because panels are cloned inside the stack and have no link to the fixture. SetUp clears
// it, and some tests clear it again to drop the entries of their own preparation.
std::vector<std::string> journal;

// A panel that writes its shows (with the show type it was handed) and hides to the journal.
template <class Self>
class JournalPanel : public Cloneable<Self, Panel> {
public:
    // The entry is written before the base class runs, and the data has to be inspected before it
    // is moved into that call.
    void Show(std::any data, bool duplicated) override {
        std::string type = "none";
        // The pointer form of any_cast gives null for empty data or another type instead of
        // throwing, so such a show is recorded as "none".
        if (const auto* showType = std::any_cast<ShowType>(&data)) {
            type = std::to_string(static_cast<int>(*showType));
        }
        // Gives entries such as "SettingPanel:show:2", with ":copy" added for a duplicate.
        journal.push_back(PanelTypeName(typeid(Self)) + ":show:" + type +
                          (duplicated ? ":copy" : ""));
        Panel::Show(std::move(data), duplicated);
    }
    void Hide(std::any data) override {
        journal.push_back(PanelTypeName(typeid(Self)) + ":hide");
        Panel::Hide(std::move(data));
    }
};

// Each class is its own type because the stack tells panels apart by type, and the type name
// doubles as the template name.
class SettingPanel : public JournalPanel<SettingPanel> {};
class ShopPanel : public JournalPanel<ShopPanel> {};
class QuestionPanel : public JournalPanel<QuestionPanel> {};
// Gets no template in SetUp, so a lookup fails at its path.
class MissingPanel : public JournalPanel<MissingPanel> {};
// Its template exists but carries no panel component, so the clone is made and then found
// unusable.
class EmptyTemplatePanel : public JournalPanel<EmptyTemplatePanel> {};

// A stack with the default creation step (first one wins, later ones destroy themselves).
class MenuStack : public QOR::Common::UIPanels<MenuStack> {};

// The name passed in must equal the class name of P, because the stack derives the template path
// from the type.
template <class P>
void RegisterPanel(const std::string& name) {
    // The lambda keeps its own copy of the name, since it runs later, when the reference passed in
    // may no longer be valid.
    Resources::RegisterTemplate("UI/" + name, [name](GameObject* holder) {
        GameObject* root = GameObject::Create(name, holder);
        root->AddComponent<RectTransform>();
        root->AddComponent<P>();
        // The template root is inactive, so a clone stays out of sight until it is shown.
        root->SetActive(false);
        return root;
    });
}

class UIPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        // Templates live in static storage, so those left by earlier tests are dropped before new
        // ones are registered.
        Resources::ForgetTemplates();
        RegisterPanel<SettingPanel>("SettingPanel");
        RegisterPanel<ShopPanel>("ShopPanel");
        RegisterPanel<QuestionPanel>("QuestionPanel");
        Resources::RegisterTemplate("UI/EmptyTemplatePanel", [](GameObject* holder) {
            return GameObject::Create("EmptyTemplatePanel", holder);
        });
    }

    // Lists the stack from bottom to top, so the last name is the panel on top. Paused panels are
    // included, although they are inactive.
    std::vector<std::string> OpenNames() const {
        std::vector<std::string> names;
        for (Panel* panel : HUDSystem::Instance()->ActivePanels()) {
            names.push_back(panel->gameObject()->Name());
        }
        return names;
    }

    // The screen size is given explicitly because a test expects the canvas scaler to take it as
    // its reference resolution.
    UiHarness harness{1, 1280, 720};
};

// Covers a class in a named namespace and one in the unnamed namespace. Template paths and log
// messages are built from this short name.
TEST(PanelTypeNameTest, DropsNamespacesOnly) {
    EXPECT_EQ(PanelTypeName(typeid(HUDSystem)), "HUDSystem");
    EXPECT_EQ(PanelTypeName(typeid(Panel)), "Panel");
    EXPECT_EQ(PanelTypeName(typeid(SettingPanel)), "SettingPanel");
}

TEST_F(UIPanelsTest, InstanceCreatesAnOverlayCanvasScaledFromTheScreenSize) {
    HUDSystem* hud = HUDSystem::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->gameObject()->Name(), "HUDSystem");
    EXPECT_EQ(hud->gameObject()->Parent(), nullptr);
    auto* canvas = hud->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode(), RenderMode::ScreenSpaceOverlay);
    auto* scaler = hud->GetComponent<CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode(), ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->referenceResolution(), (Vector2{1280, 720}));
    // A second read returns the same stack instead of creating another.
    EXPECT_EQ(HUDSystem::Instance(), hud);
}

TEST_F(UIPanelsTest, InstanceFindsAStackAlreadyInTheScene) {
    // The stack sits below another object, so the search has to reach further than the scene
    // roots.
    GameObject* ui = GameObject::Create("Ui");
    auto* placed = GameObject::Create("Hud", ui)->AddComponent<HUDSystem>();
    EXPECT_EQ(HUDSystem::Instance(), placed);
}

TEST_F(UIPanelsTest, ALaterStackDestroysItselfButALaterHudStays) {
    auto* first = GameObject::Create("First")->AddComponent<MenuStack>();
    GameObject::Create("Second")->AddComponent<MenuStack>();
    // The second stack removes itself, which shows only once a frame has been stepped.
    harness.StepFrame();
    EXPECT_EQ(MenuStack::Instance(), first);
    EXPECT_EQ(harness.Find("Second"), nullptr);

    HUDSystem* hud = HUDSystem::Instance();
    // HUDSystem replaces the default creation step: a second one is left in the scene, but
    // Instance still returns the first.
    GameObject::Create("OtherHud")->AddComponent<HUDSystem>();
    harness.StepFrame();
    EXPECT_NE(harness.Find("OtherHud"), nullptr);
    EXPECT_EQ(HUDSystem::Instance(), hud);
}

TEST_F(UIPanelsTest, PanelsAreClonedOnceUnderTheStackAndReused) {
    HUDSystem* hud = HUDSystem::Instance();
    SettingPanel* panel = hud->GetPanel<SettingPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject()->Parent(), hud->gameObject());
    EXPECT_EQ(hud->GetPanel<SettingPanel>(), panel);
    // Panels counts the cached clones, one for the type, however often it is requested.
    EXPECT_EQ(hud->Panels().size(), 1u);
}

TEST_F(UIPanelsTest, ShowTypesDecideWhatHappensToTheTopPanel) {
    struct Case {
        ShowType type;
        bool settingStaysShown;
        std::vector<std::string> open;
    };
    // The stack lists show the difference: dismissing takes SettingPanel off, pausing hides it but
    // leaves it in place, and the other two leave it visible. Duplicate ends like KeepCurrent here
    // because ShopPanel is not open yet.
    const Case cases[] = {
        {ShowType::DissmissCurrent, false, {"ShopPanel"}},
        {ShowType::PauseCurrent, false, {"SettingPanel", "ShopPanel"}},
        {ShowType::KeepCurrent, true, {"SettingPanel", "ShopPanel"}},
        {ShowType::Duplicate, true, {"SettingPanel", "ShopPanel"}},
    };
    HUDSystem* hud = HUDSystem::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The cases share one stack, so each has to start from an empty one.
        hud->HideAll();
        SettingPanel* setting = hud->Show<SettingPanel>();
        ShopPanel* shop = hud->Show<ShopPanel>({}, c.type);
        ASSERT_NE(shop, nullptr);
        EXPECT_TRUE(shop->gameObject()->ActiveSelf());
        EXPECT_EQ(setting->gameObject()->ActiveSelf(), c.settingStaysShown);
        EXPECT_EQ(OpenNames(), c.open);
        // Activing means being on the stack, not being visible: a paused panel still counts, a
        // dismissed one does not.
        EXPECT_EQ(hud->Activing(setting), c.open.size() == 2);
    }
}

TEST_F(UIPanelsTest, HidingTheTopShowsThePausedPanelAgain) {
    HUDSystem* hud = HUDSystem::Instance();
    SettingPanel* setting = hud->Show<SettingPanel>();
    hud->Show<ShopPanel>({}, ShowType::PauseCurrent);
    journal.clear();
    hud->Hide<ShopPanel>();
    EXPECT_TRUE(setting->gameObject()->ActiveSelf());
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SettingPanel"}));
    // The top panel is hidden before the one below is shown. The returning panel receives no show
    // type, hence "none".
    EXPECT_EQ(journal, (std::vector<std::string>{"ShopPanel:hide", "SettingPanel:show:none"}));
}

TEST_F(UIPanelsTest, ShowingAnOpenPanelShowsItAgainWithoutPushing) {
    HUDSystem* hud = HUDSystem::Instance();
    hud->Show<SettingPanel>({}, ShowType::KeepCurrent);
    hud->Show<SettingPanel>({}, ShowType::PauseCurrent);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SettingPanel"}));
    // Both calls reach the same panel with the type they were given. No hide appears between them,
    // although the second call asked to pause the current panel.
    EXPECT_EQ(journal, (std::vector<std::string>{"SettingPanel:show:2", "SettingPanel:show:1"}));
}

TEST_F(UIPanelsTest, DuplicateShowOfAnOpenPanelPushesACopyThatHidingDestroys) {
    HUDSystem* hud = HUDSystem::Instance();
    SettingPanel* original = hud->Show<SettingPanel>();
    SettingPanel* copy = hud->Show<SettingPanel>({}, ShowType::Duplicate);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->gameObject()->Parent(), hud->gameObject());
    EXPECT_TRUE(copy->Duplicated());
    EXPECT_EQ(hud->ActivePanels().size(), 2u);
    // The copy goes on the stack but not into the cache, so the original remains the panel that
    // GetPanel returns for this type.
    EXPECT_EQ(hud->Panels().size(), 1u);

    // The reference turns false once the object is destroyed, which the raw pointer could not
    // tell.
    ObjectRef<SettingPanel> copyRef(copy);
    // Both entries have this type, and the hide takes the upper one, which is the copy.
    hud->Hide<SettingPanel>();
    harness.StepFrame();
    EXPECT_FALSE(copyRef);
    EXPECT_TRUE(original->gameObject()->ActiveSelf());
    EXPECT_FALSE(original->Duplicated());
    EXPECT_EQ(hud->ActivePanels(), (std::vector<Panel*>{original}));
}

TEST_F(UIPanelsTest, APausedCopyComesBackInsteadOfBeingDestroyed) {
    HUDSystem* hud = HUDSystem::Instance();
    hud->Show<SettingPanel>();
    SettingPanel* copy = hud->Show<SettingPanel>({}, ShowType::Duplicate);
    hud->Show<ShopPanel>({}, ShowType::PauseCurrent);
    // A frame passes so that a destruction requested by the pause would have taken effect. Hiding
    // destroys a copy, whereas pausing must keep it for its return.
    harness.StepFrame();
    ObjectRef<SettingPanel> copyRef(copy);
    ASSERT_TRUE(copyRef);
    EXPECT_FALSE(copy->gameObject()->ActiveSelf());
    hud->Hide<ShopPanel>();
    EXPECT_TRUE(copy->gameObject()->ActiveSelf());
    EXPECT_TRUE(copy->Duplicated());
}

TEST_F(UIPanelsTest, HidingAPanelThatIsNotOnTopOnlyWarns) {
    HUDSystem* hud = HUDSystem::Instance();
    hud->Hide<SettingPanel>();  // empty stack: nothing at all
    EXPECT_FALSE(harness.Log().Contains("[Menu]"));
    SettingPanel* setting = hud->Show<SettingPanel>();
    // ShopPanel was never shown, so it cannot be the top panel. The call logs a warning and leaves
    // the stack and the visible panel alone.
    hud->Hide<ShopPanel>();
    EXPECT_TRUE(
        harness.Log().Contains(LogLevel::Warning, "[Menu] ShopPanel is not in current activing!"));
    EXPECT_TRUE(setting->gameObject()->ActiveSelf());
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SettingPanel"}));
}

TEST_F(UIPanelsTest, AMissingTemplateOrComponentGivesNothingAndErrors) {
    HUDSystem* hud = HUDSystem::Instance();
    // Two errors are logged for one failure: one names the path without a template, the other the
    // panel type that could not be supplied.
    EXPECT_EQ(hud->Show<MissingPanel>(), nullptr);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error,
                                       "[Menu] No panel template at path "
                                       "UI/MissingPanel"));
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "[Menu] MissingPanel is not assign"));

    EXPECT_EQ(hud->GetPanel<EmptyTemplatePanel>(), nullptr);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "[Menu] EmptyTemplatePanel is not assign"));
    // The clone without a panel component is removed by the stack, which can be seen after a
    // frame.
    harness.StepFrame();
    EXPECT_EQ(hud->gameObject()->ChildCount(), 0);  // the unusable clone does not stay
    EXPECT_TRUE(hud->ActivePanels().empty());
}

TEST_F(UIPanelsTest, BackClosesTheTopPanelOnlyWhenItAllowsIt) {
    HUDSystem* hud = HUDSystem::Instance();
    SettingPanel* setting = hud->Show<SettingPanel>();
    QuestionPanel* question = hud->Show<QuestionPanel>({}, ShowType::PauseCurrent);
    // Back asks the top panel alone. While that panel refuses, the paused one below is not
    // considered either.
    question->physicBackEnable = false;
    hud->Back();
    EXPECT_TRUE(question->gameObject()->ActiveSelf());
    EXPECT_EQ(OpenNames().size(), 2u);

    question->physicBackEnable = true;
    // Closing through Back follows the same path as a hide, so the paused SettingPanel becomes
    // visible again.
    hud->Back();
    EXPECT_FALSE(question->gameObject()->ActiveSelf());
    EXPECT_TRUE(setting->gameObject()->ActiveSelf());
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SettingPanel"}));
    hud->Back();
    hud->Back();  // empty: nothing
    EXPECT_TRUE(OpenNames().empty());
}

TEST_F(UIPanelsTest, HideAllHidesTopFirstAndEmptiesTheStack) {
    HUDSystem* hud = HUDSystem::Instance();
    hud->Show<SettingPanel>();
    hud->Show<ShopPanel>({}, ShowType::KeepCurrent);
    hud->Show<QuestionPanel>({}, ShowType::KeepCurrent);
    journal.clear();
    hud->HideAll();
    // The journal holds no show entries: panels uncovered on the way down are hidden without being
    // shown again first.
    EXPECT_EQ(journal, (std::vector<std::string>{"QuestionPanel:hide", "ShopPanel:hide",
                                                 "SettingPanel:hide"}));
    EXPECT_TRUE(OpenNames().empty());
    // HideAll empties the stack but keeps the cached panels for reuse.
    EXPECT_EQ(hud->Panels().size(), 3u);
}

TEST_F(UIPanelsTest, APanelDestroyedElsewhereLeavesTheStack) {
    HUDSystem* hud = HUDSystem::Instance();
    SettingPanel* setting = hud->Show<SettingPanel>();
    ShopPanel* shop = hud->Show<ShopPanel>({}, ShowType::PauseCurrent);
    ObjectRef<ShopPanel> shopRef(shop);
    // The object is destroyed directly, bypassing Hide. The stack drops the entry but does not
    // show the paused panel below, as a hide would.
    Destroy(shop->gameObject());
    harness.StepFrame();
    EXPECT_FALSE(shopRef);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SettingPanel"}));
    ShopPanel* again = hud->Show<ShopPanel>({}, ShowType::KeepCurrent);
    ASSERT_NE(again, nullptr);
    // References are compared because a new object may be given the address of the destroyed one,
    // which would make raw pointers look equal.
    EXPECT_NE(ObjectRef<ShopPanel>(again), shopRef);    // a fresh clone of the template
    EXPECT_FALSE(setting->gameObject()->ActiveSelf());  // still paused under the new one
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SettingPanel", "ShopPanel"}));
}

// Runs without a harness or a stack instance. The flag is static and outlives the test, so it is
// put back to false at the end.
TEST(HUDSystemTest, IsLockIsAPlainStaticFlag) {
    EXPECT_FALSE(HUDSystem::IsLock());
    HUDSystem::SetIsLock(true);
    EXPECT_TRUE(HUDSystem::IsLock());
    HUDSystem::SetIsLock(false);
}

}  // namespace
