// The cross-promotion strip, tile and store row over the real ads front, with the in-house
// network against the local ad server on a free loopback port.
#include "qor/cross_promo/cross_promo.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_node.h"
#include "qor/admob/ads_manager.h"
#include "qor/ads/const_value.h"
#include "qor/cross_promo/item_icon_cross_promo.h"
#include "qor/cross_promo/native_cross_promo.h"
#include "qor/cross_promo/pim_ads_icon_manager.h"
#include "tests/qor/admob/admob_test_env.h"
#include "tests/qor/pim_ads/pim_ads_test_env.h"
#include "tests/support/grown_up_gate.h"

namespace {

using namespace Engine;
using QOR::Ads::AdsManager;
using QOR::Ads::ConstValue;
using QOR::Ads::PimAdsManager;
using QOR::Ads::CrossPromo::ItemIconCrossPromo;
using QOR::Ads::CrossPromo::NativeCrossPromo;
using QOR::Ads::CrossPromo::PimAdsIconManager;

// The picture is a single white pixel because the tests tell these sprites apart by name; in the
// store row the name also serves as the package name.
std::shared_ptr<Sprite> Named(const std::string& name) {
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    auto texture = Texture::FromPixels(1, 1, pixel);
    return Sprite::Create(texture, Rect(0, 0, 1, 1), {0.5f, 0.5f}, 100, name);
}

GameObject* Canvas() {
    UI::NodeDef def = UI::StretchedNodeDef("Canvas");
    // The type needs its namespace here, because plain Canvas now names this function.
    def.components = {[](GameObject& o) { o.AddComponent<Engine::Canvas>(); }};
    return UI::CreateNode(nullptr, def);
}

// A clickable image with a component of type T, its fields pointing at the image and button.
template <class T>
T* Clickable(GameObject* parent, const char* name, Vector2 position = {0, 0}) {
    UI::NodeDef def;
    def.name = name;
    def.image = true;
    def.position = position;
    GameObject* object = UI::CreateNode(parent, def);
    auto* button = object->AddComponent<UI::Button>();
    // The icon and button are assigned after AddComponent has returned, so T must not need them
    // while it is being added. T has to offer fields named icon and btn.
    auto* component = object->AddComponent<T>();
    component->icon = object->GetComponent<UI::Image>();
    component->btn = button;
    return component;
}

// Counts what has been recorded so far under one name, so a test can take a count beforehand and
// check the difference.
int Events(const std::string& name) {
    int count = 0;
    for (const auto& event : QorTesting::ServiceTestEnv::Analytics().Events()) {
        count += event.name == name;
    }
    return count;
}

// The parts are held by pointer because Start builds them in a set order and with a number of
// creatives chosen by the test. The data folder guard is declared first and so is destroyed last,
// after whatever might still use the folder.
struct CrossPromoTest : ::testing::Test {
    PimAdsTesting::DataFolderGuard data;
    std::unique_ptr<Tools::HouseAdServer> server;
    std::unique_ptr<AdmobTesting::TestSdk> sdk;
    std::unique_ptr<PimAdsTesting::PimAdsRun> run;
    AdsManager* front = nullptr;

    // The order matters: the server has to be running before the run is built on it, and the
    // configuration is installed before the ads front is first asked for.
    void Start(int creatives) {
        server = std::make_unique<Tools::HouseAdServer>(PimAdsTesting::ServerOptions(creatives));
        ASSERT_TRUE(server->Start());
        sdk = std::make_unique<AdmobTesting::TestSdk>(AdmobTesting::FastSettings());
        run = std::make_unique<PimAdsTesting::PimAdsRun>(*server);
        AdmobTesting::InstallConfig(AdmobTesting::AllFormats());
        front = &AdsManager::Instance();
    }
    // The run is dropped before the SDK, and the server goes last with the fixture, so the run
    // never refers to a server that is already gone.
    void TearDown() override {
        run.reset();
        sdk.reset();
    }
    PimAdsManager* InHouse() { return front->PimAdsControl(); }
    bool Ready() {
        return run->Until([&] { return InHouse()->IsAdsAssetsAble(); });
    }

    // A strip with two default icons, started on the next frame.
    PimAdsIconManager* MakeStrip(GameObject* canvas) {
        GameObject* stripObject = GameObject::Create("Strip", canvas);
        auto* strip = stripObject->AddComponent<PimAdsIconManager>();
        strip->contentIcons = GameObject::Create("Content", stripObject);
        // The item is the strip's template. It hangs under the strip and not under the content, so
        // counting the children of the content counts only the icons made for display.
        GameObject* itemObject = Clickable<ItemIconCrossPromo>(stripObject, "Item")->gameObject();
        // Switched off so the template does not act as an icon of its own.
        itemObject->SetActive(false);
        strip->itemPre = itemObject->GetComponent<ItemIconCrossPromo>();
        // Icons and links belong together by index, so both lists need the same length and order.
        strip->defaultIcons = {Named("default_a"), Named("default_b")};
        strip->defaultLink = {"https://example.com/a", "https://example.com/b"};
        return strip;
    }
    // Keeps the order of the icons, so the comparisons also check which icon comes first.
    std::vector<std::string> Urls(const PimAdsIconManager& strip) {
        std::vector<std::string> urls;
        for (auto* item : strip.ItemIcons()) urls.push_back(item->url);
        return urls;
    }
};

TEST_F(CrossPromoTest, StripShowsTheDefaultsUntilTheFirstCreativeThenTheFirstThree) {
    Start(5);
    PimAdsIconManager* strip = MakeStrip(Canvas());
    // Taken before the strip starts, so the check below sees just the two displays of the default
    // icons.
    const int displays = Events("icons_display");
    run->harness.StepFrame();
    // A hard assertion: if a creative were ready this early, the defaults checked next would not
    // be the ones to expect.
    ASSERT_FALSE(InHouse()->IsAdsAssetsAble());
    EXPECT_EQ(Urls(*strip),
              (std::vector<std::string>{"https://example.com/a", "https://example.com/b"}));
    EXPECT_EQ(Events("icons_display"), displays + 2);
    ASSERT_TRUE(Ready());
    // Rebuilt once the first creative is ready: emptied at once, filled 0.1 s later.
    EXPECT_TRUE(strip->ItemIcons().empty());
    // A little more than the 0.1 second delay before the strip fills again.
    run->harness.StepSeconds(0.15);
    const auto& assets = InHouse()->ListAdAssets();
    ASSERT_EQ(assets.size(), 5u);
    EXPECT_EQ(Urls(*strip), (std::vector<std::string>{assets[0]->UrlGame(), assets[1]->UrlGame(),
                                                      assets[2]->UrlGame()}));
    // Three and not five shows that the two default icons have left the content as well.
    EXPECT_EQ(strip->contentIcons->ChildCount(), 3);

    // An icon click opens its link and reports it; nothing goes to the server, no counter moves.
    UrlOpener::ClearRecorded();
    strip->ItemIcons()[1]->OnClickIcon();
    EXPECT_EQ(UrlOpener::Recorded(), (std::vector<std::string>{assets[1]->UrlGame()}));
    EXPECT_EQ(Events("icons_click"), 1);
    // These frames give a wrongly posted click time to reach the server before its count is
    // checked.
    run->harness.StepFrames(10);
    EXPECT_EQ(server->CommandCount(ConstValue::AdClick), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(ConstValue::ClickPimAdCountKey), 0);
}

TEST_F(CrossPromoTest, TwoCreativesGiveTwoIcons_AndADestroyedStripIsNotCalled) {
    Start(2);
    GameObject* canvas = Canvas();
    PimAdsIconManager* strip = MakeStrip(canvas);
    PimAdsIconManager* gone = MakeStrip(canvas);
    run->harness.StepFrame();
    // This strip had already started, so it was waiting for the first creative when it was
    // destroyed. Becoming ready must pass it over and still rebuild the other one.
    Destroy(gone->gameObject());
    ASSERT_TRUE(Ready());
    run->harness.StepSeconds(0.15);
    // Fewer creatives than the three places give fewer icons: none is repeated and no default
    // fills the gap.
    EXPECT_EQ(strip->ItemIcons().size(), 2u);
}

TEST_F(CrossPromoTest, TileClickedBeforeACreativeOpensItsOwnLinkAndPostsAClick) {
    Start(3);
    auto* tile = Clickable<NativeCrossPromo>(Canvas(), "Tile");
    tile->url = "https://example.com/tile";
    run->harness.StepFrame();
    EXPECT_EQ(Events("native_display"), 1);
    ASSERT_FALSE(InHouse()->IsAdsAssetsAble());
    UrlOpener::ClearRecorded();
    // A wrong answer at the parental gate: nothing opens, nothing is counted or posted.
    run->grownUp.passes = false;
    ASSERT_TRUE(run->harness.Tap("Canvas/Tile"));
    // The gate was asked once, so the tap did reach the tile and was turned down there.
    EXPECT_EQ(run->grownUp.asked, 1);
    EXPECT_TRUE(UrlOpener::Recorded().empty());
    EXPECT_EQ(Events("native_click"), 0);
    run->grownUp.passes = true;
    ASSERT_TRUE(run->harness.Tap("Canvas/Tile"));
    EXPECT_EQ(UrlOpener::Recorded(), (std::vector<std::string>{"https://example.com/tile"}));
    EXPECT_EQ(Events("native_click"), 1);
    // The click travels to the server while frames are stepped, so its arrival has to be waited
    // for.
    ASSERT_TRUE(run->Until([&] { return server->CommandCount(ConstValue::AdClick) == 1; }));

    ASSERT_TRUE(Ready());
    EXPECT_EQ(Events("native_display"), 2);  // once more for the first ready creative
    const auto& first = InHouse()->ListAdAssets().front();
    EXPECT_EQ(tile->url, first->UrlGame());
    EXPECT_EQ(tile->icon->sprite(), first->Banner());
    // Showing the tile again counts as a new display, which takes the count from 2 to 3.
    tile->gameObject()->SetActive(false);
    tile->gameObject()->SetActive(true);
    EXPECT_EQ(Events("native_display"), 3);

    // A click on the creative names it to the server; the one before named none.
    ASSERT_TRUE(run->harness.Tap("Canvas/Tile"));
    // Counted before its log line is written: wait for the line.
    std::vector<int> counted;
    // Each pass reads the log from its beginning, so the list is cleared first; otherwise the same
    // lines would be added again on every pass.
    ASSERT_TRUE(run->Until([&] {
        counted.clear();
        for (const std::string& line : server->RequestLogLines()) {
            const auto json = nlohmann::json::parse(line);
            // The default value lets lines without a command be passed over instead of raising an
            // error.
            if (json.value("command", "") == ConstValue::AdClick) {
                counted.push_back(json["creative"]);
            }
        }
        return counted.size() == 2;
    }));
    // The first click is logged with creative 0, so a real id has to be above 0 for the two
    // entries to differ in meaning.
    EXPECT_GT(first->Id(), 0);
    EXPECT_EQ(counted, (std::vector<int>{0, first->Id()}));
}

// The fixed store row: a row of four children over six icons shows four different ones; over
// three icons the fourth child repeats one of the three.
TEST(CrossPromoRow, FillsTheRowWithoutRepeatsUntilThePoolIsUsedUp) {
    for (int iconCount : {6, 3}) {
        SCOPED_TRACE(iconCount);
        UiHarness harness(static_cast<std::uint32_t>(iconCount));
        Testing::GrownUpGate grownUp;
        UrlOpener::SetRecording(true);
        // The list of opened links is shared by both rounds, so the link of the first must not
        // remain for the second.
        UrlOpener::ClearRecorded();
        GameObject* canvas = Canvas();
        auto* row = GameObject::Create("Row", canvas)->AddComponent<CrossPromo>();
        row->content = GameObject::Create("Content", row->gameObject());
        for (int i = 0; i < iconCount; ++i)
            row->icons.push_back(Named("com.example.game" + std::to_string(i)));
        std::vector<ItemCrossPromo*> items;
        for (int i = 0; i < 4; ++i) {
            UI::NodeDef def;
            def.name = "Item" + std::to_string(i);
            def.image = true;
            // The children stand at x = -300, -150, 0 and 150, so each has a spot of its own for a
            // tap.
            def.position = {static_cast<float>(i * 150 - 300), 0};
            GameObject* object = UI::CreateNode(row->content.Get(), def);
            auto* item = object->AddComponent<ItemCrossPromo>();
            item->icon = object->GetComponent<UI::Image>();
            item->buttonIcon = object->AddComponent<UI::Button>();
            items.push_back(item);
        }
        // The row fills its children in its first frame, which is why they are all in place before
        // it is stepped.
        harness.StepFrame();
        std::set<std::string> distinct;
        for (auto* item : items) {
            EXPECT_EQ(item->icon->sprite()->name(), item->packageName);
            distinct.insert(item->packageName);
        }
        // Six icons are enough for four different children; with three, one has to appear twice.
        EXPECT_EQ(distinct.size(), iconCount >= 4 ? 4u : 3u);

        ASSERT_TRUE(harness.Tap("Canvas/Row/Content/Item2"));
        const std::string expected =
            "https://play.google.com/store/apps/details?id=" + items[2]->packageName;
        EXPECT_EQ(UrlOpener::Recorded(), (std::vector<std::string>{expected}));
        // If the link was never logged, find gives npos, the largest value, and the comparison
        // below fails.
        const std::string log = harness.Log().Text();
        EXPECT_LT(log.find(expected), log.rfind(items[2]->packageName));
    }
}

TEST(CrossPromoRow, RandomNoRepeatOfNothingDrawsNoItem) {
    Harness harness;
    // An empty pool hands out a default value instead of reading past the end: null for a pointer
    // and 0 for an int.
    CrossPromo::RandomNoRepeat<std::shared_ptr<Sprite>> empty({});
    EXPECT_EQ(empty.Random(), nullptr);
    EXPECT_EQ(CrossPromo::RandomNoRepeat<int>::RandomInList({}), 0);
    CrossPromo::RandomNoRepeat<int> pool({1, 2, 3});
    // The order within a pass is random, so a multiset compares counts alone. Six draws from three
    // values use the pool up twice, which gives each value exactly two times.
    std::multiset<int> twoPasses;
    for (int i = 0; i < 6; ++i) twoPasses.insert(pool.Random());
    EXPECT_EQ(twoPasses, (std::multiset<int>{1, 1, 2, 2, 3, 3}));
}

}  // namespace
