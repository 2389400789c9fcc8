/*
 * Checks how a creative's parts are downloaded, retried and reported. A part logs a "Will Request
 * after" line for each attempt it plans, and the tests read the retry schedule back from those
 * lines. The first test uses real local servers, the second a part that fails by itself on the
 * harness clock, and the last a creative that needs no download.
 */
#include "qor/pim_ads/ad_asset.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "engine/io/files.h"
#include "qor/ads/const_value.h"
#include "tests/qor/pim_ads/pim_ads_test_env.h"

namespace {

using namespace PimAdsTesting;
using QOR::Ads::AdAsset;
using QOR::Ads::AdsInfor;

// The "Will Request after …" lines of one part, in order.
std::vector<std::string> Schedule(const Engine::LogCapture& log, const std::string& part) {
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        // Cutting the line here drops whatever the log puts before the schedule text, so whole
        // strings can be compared.
        const auto at = line.text.find("Will Request after ");
        if (at != std::string::npos && line.text.find("name=" + part) != std::string::npos) {
            lines.push_back(line.text.substr(at));
        }
    }
    return lines;
}

// Icon and banner from a healthy server, the video from one that fails until told otherwise.
TEST(AdAsset, AVideoThatFailsThreeTimesIsRetriedOnTheScheduleAndThenCompletesTheCreative) {
    DataFolderGuard data;
    Tools::HouseAdServer images{ServerOptions()};
    Tools::HouseAdServer videos{ServerOptions()};
    ASSERT_TRUE(images.Start() && videos.Start());
    Tools::FaultSettings failing;
    failing.active = {Tools::ServerFault::Status};
    failing.scope = "media";
    failing.status = 503;
    videos.SetFaults(failing);
    PimAdsRun run(images);
    auto* host = Engine::GameObject::Create("Host")->AddComponent<Host>();

    AdsInfor info;
    info.title = "Sample";
    info.install_url = images.RootUrl() + "/install/1";
    info.icon = images.RootUrl() + "/media/1/icon.png";
    info.banner = images.RootUrl() + "/media/1/banner.png";
    info.video_url = videos.RootUrl() + "/media/1/video.mp4";
    AdAsset asset(info, QOR::Ads::ConstValue::GetVideoClipShortPath(0), host, true);
    int able = 0;
    asset.OnAble = [&] { ++able; };
    asset.RequestDownload();
    EXPECT_TRUE(asset.IsDownloading());
    const auto& log = run.harness.Log();
    // The fourth line is written after the third failure and announces a 10 s wait. The server is
    // mended during that wait, so the fourth attempt succeeds and exactly three failures are
    // logged.
    ASSERT_TRUE(run.Until([&] { return Schedule(log, "video clip").size() == 4; }, 30));
    videos.SetFaults({});
    ASSERT_TRUE(run.Until([&] { return asset.Able(); }, 30));
    EXPECT_EQ(Schedule(log, "video clip"),
              (std::vector<std::string>{"Will Request after 0s, retry=0, name=video clip",
                                        "Will Request after 2s, retry=1, name=video clip",
                                        "Will Request after 5s, retry=2, name=video clip",
                                        "Will Request after 10s, retry=3, name=video clip"}));
    EXPECT_EQ(Schedule(log, "icon").size(), 1u);
    EXPECT_EQ(log.Count("Download fail: video clip"), 3u);
    // Three parts arrive, but the callback runs once, when the creative as a whole is complete.
    EXPECT_EQ(able, 1);
    EXPECT_FALSE(asset.IsDownloading());
    // The count had reached 3; success sets it back to 0.
    EXPECT_EQ(asset.VideoDownload()->RetryTurn(), 0);
    EXPECT_TRUE(asset.VideoDownload()->IsDownloaded());
    EXPECT_EQ(asset.NameGame(), "Sample");
    ASSERT_TRUE(asset.Icon() && asset.Banner());
    EXPECT_TRUE(Engine::Files::Exists(QOR::Ads::ConstValue::GetVideoClipShortPath(0)));
}

// A part whose every attempt fails at once.
struct NeverArrives : AdAsset::DownloadAssets {
    using DownloadAssets::DownloadAssets;
    int attempts = 0;
    void DoRequestDownload() override {
        ++attempts;
        // Fails within the request itself, so no network time shifts the attempts and they fall
        // exactly on the schedule.
        OnDownloadFail();
    }
};

TEST(AdAsset, AfterThirteenFailuresEveryRetryWaitsTenMinutesAndNeverGivesUp) {
    Engine::Harness harness;
    auto* host = Engine::GameObject::Create("Host")->AddComponent<Host>();
    NeverArrives part("icon", host, true);
    part.RequestDownload();
    // Attempts at 0, 2, 7, 17, 37, 97, 157, 277, 397, 637, 877, 1277 and 1677 s, then every
    // 600 s: the 20th at 5877 s, after which the 20th failure announces the next one.
    harness.StepSeconds(1677 + 7 * 600 + 1);
    EXPECT_EQ(part.attempts, 20);
    const auto lines = Schedule(harness.Log(), "icon");
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[13], "Will Request after 600s, retry=13, name=icon");
    EXPECT_EQ(lines.back(), "Will Request after 600s, retry=13, name=icon");
    EXPECT_FALSE(part.IsDownloaded());
    EXPECT_TRUE(part.IsRequesting());
}

TEST(AdAsset, ALocalCreativeIsAbleWithoutDownloads) {
    AdAsset local(nullptr, nullptr, "/data/default_video.mp4", "Kept", "https://example.com/k");
    EXPECT_TRUE(local.Able());
    EXPECT_FALSE(local.IsDownloading());
    EXPECT_EQ(local.VideoDownload(), nullptr);
    // With no parts to fetch, a request must do nothing and leave the creative able.
    local.RequestDownload();
    EXPECT_FALSE(local.IsDownloading());
}

}  // namespace
