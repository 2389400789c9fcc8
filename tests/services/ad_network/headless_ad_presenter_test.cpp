/*
 * Checks that a headless presenter passes manual and automatic ad actions to the session handed
 * over with the ad. The session here only counts its calls, so each test shows an ad, acts on the
 * presenter and reads the counters. A full-screen ad takes actions until it is completed or
 * skipped, while banners stay listed by id until hidden.
 */
#include "services/ad_network/headless_ad_presenter.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace Services::Ads;

struct CountingSession : AdOverlaySession {
    std::atomic<int> clicks{0}, rewards{0}, closes{0};
    void Click() override { ++clicks; }
    void GrantReward() override { ++rewards; }
    void Close() override { ++closes; }
};

TEST(HeadlessAdPresenter, ActionsReachTheSessionOfTheAdOnScreen) {
    HeadlessAdPresenter presenter;
    // With no ad shown there is no session to act on, so both calls report false.
    EXPECT_FALSE(presenter.Close());
    EXPECT_FALSE(presenter.Click());

    auto first = std::make_shared<CountingSession>();
    presenter.ShowFullScreen({1, AdFormat::Rewarded}, first);
    EXPECT_TRUE(presenter.Click());
    EXPECT_TRUE(presenter.Complete());
    // The first Complete also closed the ad, so this one finds nothing and the counters stay at 1.
    EXPECT_FALSE(presenter.Complete());
    EXPECT_EQ(first->clicks, 1);
    EXPECT_EQ(first->rewards, 1);
    EXPECT_EQ(first->closes, 1);

    auto second = std::make_shared<CountingSession>();
    presenter.ShowFullScreen({2, AdFormat::Rewarded}, second);
    EXPECT_TRUE(presenter.Skip());
    EXPECT_EQ(second->rewards, 0);
    EXPECT_EQ(second->closes, 1);
    EXPECT_EQ(presenter.FullScreenShownCount(), 2);
}

TEST(HeadlessAdPresenter, AutoActionCompletesOrSkipsAtOnce) {
    for (auto action : {HeadlessAuto::Complete, HeadlessAuto::Skip}) {
        HeadlessAdPresenter presenter(action);
        auto session = std::make_shared<CountingSession>();
        presenter.ShowFullScreen({1, AdFormat::Rewarded}, session);
        // The automatic action has already run by the time ShowFullScreen returns.
        EXPECT_FALSE(presenter.CurrentFullScreen());
        EXPECT_EQ(session->rewards, action == HeadlessAuto::Complete ? 1 : 0);
        EXPECT_EQ(session->closes, 1);
    }
}

TEST(HeadlessAdPresenter, BannersAreTrackedById) {
    HeadlessAdPresenter presenter;
    auto session = std::make_shared<CountingSession>();
    BannerPresentation banner;
    banner.bannerId = 4;
    presenter.ShowBanner(banner, session);
    // Showing the same id again must not add a second entry.
    presenter.ShowBanner(banner, session);
    EXPECT_EQ(presenter.VisibleBanners().size(), 1u);
    EXPECT_TRUE(presenter.ClickBanner(4));
    EXPECT_FALSE(presenter.ClickBanner(5));
    presenter.HideBanner(4);
    presenter.HideBanner(9);
    EXPECT_TRUE(presenter.VisibleBanners().empty());
    EXPECT_EQ(session->clicks, 1);
}

}  // namespace
