/*
 * Drives an analytics client against a scratch folder and compares what it keeps in memory, both
 * events and user properties, with the JSON lines it appends to its events file. The tests adjust
 * m_settings first and then build the client from it, because the client takes its settings in the
 * constructor. Bad names, oversized input and file trouble are judged by the resulting log
 * messages as well as by what was recorded. A dependency check reports on another thread, so the
 * tests that need one hand results back through a promise and wait for it before they look at the
 * client again.
 */
#include "services/analytics/analytics_client.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include <unistd.h>
#include <fstream>
#include <future>
#include <thread>

#include "engine/core/log_capture.h"

namespace {

using namespace std::chrono_literals;
using Services::AnalyticsClient;
using Services::AnalyticsSettings;
using Services::DependencyStatus;

class AnalyticsClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run in parallel processes out of each
        // other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("sp_analytics_client_test_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would add its old lines to the file
        // and upset the line counts.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_settings.eventsFile = (m_dir / "events.jsonl").string();
        m_settings.checkLatencyMs = 5;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Parses strictly: a malformed line throws and fails the test, so a deliberately torn file has
    // to be read through ReadEventsFile instead. A file that does not exist gives an empty list,
    // since the stream fails to open and the loop never runs.
    std::vector<nlohmann::json> FileLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(m_settings.eventsFile);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    std::filesystem::path m_dir;
    AnalyticsSettings m_settings;
};

TEST_F(AnalyticsClientTest, NamesBreakingTheRulesAreLoggedAndDropped) {
    struct Case {
        std::string name;
        bool kept;
    };
    // Covers both sides of the length limit (40 characters kept, 41 dropped), the need for a
    // letter in front, the ban on spaces, hyphens and non-ASCII letters, and the refused prefixes.
    // An underscore at the end is fine, one at the start is not.
    const Case cases[] = {
        {"level_start", true},
        {"Choose_Topic_Red_Car", true},
        {"inter_show_pim_ads_", true},
        {"a", true},
        {std::string(40, 'x'), true},
        {std::string(41, 'x'), false},
        {"", false},
        {"1st_picture", false},
        {"_hidden", false},
        {"Red Car", false},
        {"Choose-Topic", false},
        {"Open_Special_\xC3\xA9t\xC3\xA9", false},
        {"firebase_event", false},
        {"google_thing", false},
        {"ga_session", false},
    };
    // Has to exist before the client does anything, or messages logged earlier would be missed by
    // the counts below.
    Engine::LogCapture capture;
    AnalyticsClient client(m_settings);
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        client.LogEvent(c.name);
        if (c.kept) expected.push_back(c.name);
    }
    std::vector<std::string> logged;
    for (const auto& e : client.Events()) logged.push_back(e.name);
    // Comparing whole lists checks the order of the kept names as well as which ones survived.
    EXPECT_EQ(logged, expected);
    // Five of the fifteen names are kept, so ten messages are expected: one for each dropped name,
    // with none merged or suppressed.
    EXPECT_EQ(capture.Count("breaks the naming rules"), std::size(cases) - expected.size());
    EXPECT_EQ(FileLines().size(), expected.size());
}

TEST_F(AnalyticsClientTest, EventsWithParametersGoToFileAndMemoryInOrder) {
    AnalyticsClient client(m_settings);
    // Five parameters go in. The one named "bad name" contains a space and is dropped alone,
    // without taking the event with it, so four remain and "ratio" moves from index 4 to index 3.
    client.LogEvent("paid_ad_impression", {{"valuemicros", std::int64_t{1500000}},
                                           {"currency", std::string("USD")},
                                           {"precision", std::int64_t{1}},
                                           {"bad name", std::string("dropped")},
                                           {"ratio", 0.5}});
    client.LogEvent(Services::AnalyticsNames::EventLevelStart);

    const auto events = client.Events();
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(events[0].parameters.size(), 4u);
    EXPECT_EQ(events[0].parameters[0].name, "valuemicros");
    // std::get throws when the variant holds another type, so this also proves that the value
    // stayed a 64-bit integer.
    EXPECT_EQ(std::get<std::int64_t>(events[0].parameters[0].value), 1500000);
    EXPECT_EQ(events[0].parameters[3].name, "ratio");
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "paid_ad_impression");
    EXPECT_EQ(lines[0]["params"]["valuemicros"], 1500000);
    EXPECT_EQ(lines[0]["params"]["currency"], "USD");
    // The lines are const, and indexing a const JSON object with an absent key is not allowed, so
    // absence is tested with contains.
    EXPECT_FALSE(lines[0]["params"].contains("bad name"));
    EXPECT_EQ(lines[1]["event"], "level_start");
    // An event without parameters leaves the key out altogether instead of writing an empty
    // object.
    EXPECT_FALSE(lines[1].contains("params"));
}

TEST_F(AnalyticsClientTest, MoreThan25ParametersAreCut) {
    Engine::LogCapture capture;
    AnalyticsClient client(m_settings);
    std::vector<Services::AnalyticsParameter> params;
    // Makes p0 to p29, five more than an event may carry. The surplus is cut and logged, while the
    // event itself is still recorded.
    for (int i = 0; i < 30; ++i) params.push_back({"p" + std::to_string(i), std::int64_t{i}});
    client.LogEvent("many", params);
    EXPECT_EQ(client.Events().at(0).parameters.size(), 25u);
    EXPECT_TRUE(capture.Contains("more than 25 parameters"));
}

TEST_F(AnalyticsClientTest, UserPropertiesFollowTheirLimits) {
    Engine::LogCapture capture;
    AnalyticsClient client(m_settings);
    client.SetUserProperty("favourite_mode", "ShapeByShape");
    // This name of 25 characters and the value of 37 characters on the next call are each refused
    // with a message of their own, which gives the count of 2 below.
    client.SetUserProperty(std::string(25, 'p'), "x");
    client.SetUserProperty("long_value", std::string(37, 'v'));
    EXPECT_EQ(client.UserProperties(),
              (std::map<std::string, std::string>{{"favourite_mode", "ShapeByShape"}}));
    EXPECT_EQ(capture.Count("user property"), 2u);
    // Refused properties must not reach the file either, so the accepted one is its only line.
    ASSERT_EQ(FileLines().size(), 1u);
    EXPECT_EQ(FileLines()[0]["user_property"], "favourite_mode");
}

TEST_F(AnalyticsClientTest, CollectionSwitchStopsAndResumesRecording) {
    // Must be set before the client is built, so that it starts with collection off.
    m_settings.collectionEnabled = false;
    AnalyticsClient client(m_settings);
    client.LogEvent("while_off");
    client.SetUserProperty("p", "v");
    // Switching on does not bring back what came before: the event and the property given while
    // off are lost, unlike input given during a first dependency check, which is held and recorded
    // later.
    client.SetAnalyticsCollectionEnabled(true);
    client.LogEvent("while_on");
    ASSERT_EQ(client.Events().size(), 1u);
    EXPECT_EQ(client.Events()[0].name, "while_on");
    EXPECT_TRUE(client.UserProperties().empty());
}

TEST_F(AnalyticsClientTest, DependencyCheckCompletesOnTheWorkerWithTheStatus) {
    struct Case {
        bool fail;
        DependencyStatus forced;
        DependencyStatus expected;
    };
    // The first row sets a failure status but no failure, which shows that failureStatus counts
    // only when failDependencies is on.
    const Case cases[] = {
        {false, DependencyStatus::UnavailableOther, DependencyStatus::Available},
        {true, DependencyStatus::UnavailableOther, DependencyStatus::UnavailableOther},
        {true, DependencyStatus::UnavailableUpdaterequired,
         DependencyStatus::UnavailableUpdaterequired},
    };
    for (const auto& c : cases) {
        m_settings.failDependencies = c.fail;
        m_settings.failureStatus = c.forced;
        // A fresh client for each row, so that events and the default instance start out absent.
        AnalyticsClient client(m_settings);
        std::promise<std::thread::id> ranOn;
        client.CheckAndFixDependenciesAsync().ContinueWith(
            [&](const Services::Task<DependencyStatus>& t) {
                EXPECT_EQ(t.Result(), c.expected);
                // A continuation may log from the worker thread, as the start-up code does.
                if (t.Result() == DependencyStatus::Available) {
                    client.LogEvent(Services::AnalyticsNames::EventLevelStart);
                    EXPECT_EQ(client.DefaultInstance().name, "[DEFAULT]");
                }
                // Comes last in the continuation: once the future is ready, the event and the
                // default instance made above are already there for the checks on the test's
                // thread.
                ranOn.set_value(std::this_thread::get_id());
            });
        auto future = ranOn.get_future();
        ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
        EXPECT_NE(future.get(), std::this_thread::get_id());
        // Only the success branch of the continuation logs an event and asks for the default
        // instance, so a failed check leaves neither behind.
        EXPECT_EQ(client.Events().size(), c.fail ? 0u : 1u);
        EXPECT_EQ(client.HasDefaultInstance(), !c.fail);
    }
}

// What is given while the first check runs is held, then recorded in the order given (events,
// properties and the file's lines) before the check's continuation runs; later events, and
// those of a client never checked, are recorded at once.
TEST_F(AnalyticsClientTest, WhatIsGivenDuringTheFirstCheckIsRecordedInOrderWhenItReports) {
    {
        AnalyticsClient unchecked(m_settings);
        unchecked.LogEvent("at_once");
        EXPECT_EQ(unchecked.Events().size(), 1u);
    }
    // Clears the line written by the unchecked client, which would otherwise make the final count
    // five instead of four.
    std::filesystem::remove(m_settings.eventsFile);
    // Long enough for the calls and the three emptiness checks below to finish before the check
    // reports. With the fixture's 5 ms they could lose that race.
    m_settings.checkLatencyMs = 200;
    AnalyticsClient client(m_settings);
    std::promise<std::vector<std::string>> seenByContinuation;
    // Used on the worker inside the continuation and later on the test's thread. It reads the
    // client afresh at each call.
    auto names = [&client] {
        std::vector<std::string> out;
        for (const auto& event : client.Events()) out.push_back(event.name);
        return out;
    };
    client.CheckAndFixDependenciesAsync().ContinueWith(
        [&](const Services::Task<DependencyStatus>&) { seenByContinuation.set_value(names()); });
    client.LogEvent("first");
    client.SetUserProperty("colour", "red");
    client.LogEvent("second", {{"n", std::int64_t{2}}});
    EXPECT_TRUE(client.Events().empty());
    EXPECT_TRUE(client.UserProperties().empty());
    EXPECT_TRUE(FileLines().empty());

    auto future = seenByContinuation.get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    // This is the list as the continuation saw it, so the held events were already recorded when
    // it started.
    EXPECT_EQ(future.get(), (std::vector<std::string>{"first", "second"}));
    client.LogEvent("third");
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(client.UserProperties().at("colour"), "red");
    const auto lines = FileLines();
    // Three held entries and one later event. The property sits between the two events, so events
    // and properties share one queue order.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "first");
    EXPECT_EQ(lines[1]["user_property"], "colour");
    EXPECT_EQ(lines[2]["event"], "second");
    EXPECT_EQ(lines[2]["params"]["n"], 2);
    EXPECT_EQ(lines[3]["event"], "third");
}

TEST_F(AnalyticsClientTest, DefaultInstanceIsMadeOnceOnFirstUse) {
    AnalyticsClient client(m_settings);
    EXPECT_FALSE(client.HasDefaultInstance());
    const Services::AnalyticsApp* first = &client.DefaultInstance();
    // Asks again from a second thread and compares addresses, so a separate instance per thread
    // would be noticed. The get waits for that thread before the test goes on.
    std::async(std::launch::async, [&] { EXPECT_EQ(&client.DefaultInstance(), first); }).get();
    EXPECT_TRUE(client.HasDefaultInstance());
    EXPECT_EQ(first->name, "[DEFAULT]");
}

TEST_F(AnalyticsClientTest, UnwritableEventsFileKeepsEventsInMemoryWithOneError) {
    // Linux does not let ordinary files or folders be created under /proc, so appending fails even
    // when the tests run as root.
    m_settings.eventsFile = "/proc/sp_no_such/events.jsonl";
    Engine::LogCapture capture;
    AnalyticsClient client(m_settings);
    client.LogEvent("one");
    client.LogEvent("two");
    EXPECT_EQ(client.Events().size(), 2u);
    // Two events fail to reach the file but only one error is logged, so a broken path does not
    // flood the log.
    EXPECT_EQ(capture.Count("cannot append"), 1u);
}

TEST_F(AnalyticsClientTest, AnEventAfterATornLastLineStartsOnItsOwnLineAndTheTearIsSkipped) {
    {
        std::ofstream out(m_settings.eventsFile, std::ios::binary);
        // The second record stops in mid-key with no newline, as after a write that was cut short.
        // Leaving the block closes the stream, so the bytes are on disk before the client opens
        // the file.
        out << R"({"time_ms":1,"event":"app_open"})" << '\n' << R"({"time_ms":2,"ev)";
    }
    Engine::LogCapture log;
    {
        AnalyticsClient client(m_settings);
        client.LogEvent("level_start");
        client.LogEvent("level_end");
    }
    // The tear is noticed once, although two events are appended after it.
    EXPECT_EQ(log.Count("ends inside a line"), 1u);
    // The file now has four physical lines: app_open, the torn one, level_start and level_end. The
    // reader leaves out the second and returns three. Had level_start been glued to the torn text,
    // it would have been lost with it.
    const auto lines = AnalyticsClient::ReadEventsFile(m_settings.eventsFile);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "app_open");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "level_start");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "level_end");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "skipped line 2 of"));
    EXPECT_TRUE(AnalyticsClient::ReadEventsFile((m_dir / "missing.jsonl").string()).empty());
}

}  // namespace
