#include "engine/io/parental_gate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log_capture.h"
#include "engine/io/url_opener.h"

using namespace Engine;

namespace {

// A grown-up who answers when the test says so.
class ParentalGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        UrlOpener::SetRecording(true);
        UrlOpener::ClearRecorded();
        ParentalGate::SetCheck([this](ParentalGate::Decided decided) {
            ++asked;
            pending = std::move(decided);
        });
    }
    void TearDown() override {
        ParentalGate::SetCheck(nullptr);
        UrlOpener::ClearRecorded();
    }
    // Opens through the gate; the result once `done` ran.
    void Open(const std::string& url) {
        ParentalGate::OpenUrl(url, [this](bool opened) { results.push_back(opened); });
    }

    int asked = 0;
    ParentalGate::Decided pending;
    std::vector<bool> results;
};

TEST_F(ParentalGateTest, TheAddressOpensOnlyOnceAGrownUpPassed) {
    LogCapture log;
    Open("https://a.example/page");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ParentalGate::IsAsking());
    EXPECT_TRUE(results.empty()) << "nothing happens before the answer";
    EXPECT_TRUE(UrlOpener::Recorded().empty());

    // A second request while the first is asked is refused at once; the first goes on.
    Open("https://a.example/other");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(results, std::vector<bool>{false});

    pending(true);
    pending(false);  // only the first answer counts
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(UrlOpener::Recorded(), std::vector<std::string>{"https://a.example/page"});
    EXPECT_FALSE(ParentalGate::IsAsking());
}

TEST_F(ParentalGateTest, AWrongAnswerABadAddressOrNoCheckOpenNothing) {
    LogCapture log;
    Open("https://a.example/page");
    pending(false);
    Open("javascript:alert(1)");  // never shown to the grown-up
    EXPECT_EQ(asked, 1);
    ParentalGate::SetCheck(nullptr);
    EXPECT_FALSE(ParentalGate::HasCheck());
    Open("https://a.example/page");
    EXPECT_EQ(results, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(UrlOpener::Recorded().empty());
    EXPECT_FALSE(ParentalGate::IsAsking());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused javascript:alert(1)")) << log.Text();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no grown-up check is installed")) << log.Text();
}

}  // namespace
