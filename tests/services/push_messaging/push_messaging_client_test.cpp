/*
 * Requests push tokens from clients that share one token file and checks the finished tasks. The
 * first request makes a token and stores it, and later clients read it back, so the file is the
 * only link between them. Tasks finish on a worker thread after the configured latency, so tests
 * poll with a time limit or wait on a promise.
 */
#include "services/push_messaging/push_messaging_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>
#include <future>
#include <thread>

#include "engine/core/log_capture.h"
#include "services/common/settings_file.h"

namespace {

using namespace std::chrono_literals;
using Services::PushMessagingClient;
using Services::PushMessagingSettings;

// Waits, bounded, until the task has completed.
template <class T>
bool WaitCompleted(const Services::Task<T>& task) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!task.IsCompleted() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(2ms);
    }
    return task.IsCompleted();
}

class PushMessagingClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("sp_push_client_test_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder is removed but not created again, so storing a token has to create it.
        std::filesystem::remove_all(m_dir);
        m_settings.tokenFile = (m_dir / "push_token.txt").string();
        m_settings.latencyMs = 5;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The client is gone when this returns, so a second call can learn an earlier token only from
    // the file.
    std::string TokenOfNewClient() {
        PushMessagingClient client(m_settings);
        auto task = client.GetTokenAsync();
        EXPECT_TRUE(WaitCompleted(task));
        EXPECT_FALSE(task.IsFaulted());
        return task.Result().value_or("");
    }

    std::filesystem::path m_dir;
    PushMessagingSettings m_settings;
};

TEST_F(PushMessagingClientTest, TokenIsMadeOnceAndKeptForLaterClients) {
    const std::string first = TokenOfNewClient();
    EXPECT_TRUE(PushMessagingClient::IsWellFormedToken(first));
    EXPECT_EQ(TokenOfNewClient(), first);
    EXPECT_EQ(Services::ReadTextFile(m_settings.tokenFile), first + "\n");

    // Without the stored file a new token differs from the old one, so it is not derived from
    // anything fixed such as the machine.
    std::filesystem::remove_all(m_dir);
    EXPECT_NE(TokenOfNewClient(), first);
}

TEST_F(PushMessagingClientTest, TaskCompletesOnTheWorkerAfterTheLatency) {
    // Also leaves time to attach the continuation before the task finishes. Attached later, it
    // would run on this thread and fail the thread check.
    m_settings.latencyMs = 80;
    PushMessagingClient client(m_settings);
    std::promise<std::thread::id> completedOn;
    const auto start = std::chrono::steady_clock::now();
    auto task = client.GetTokenAsync();
    task.ContinueWith([&](const Services::Task<std::string>&) {
        completedOn.set_value(std::this_thread::get_id());
    });
    const auto id = completedOn.get_future().get();
    // Only the lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 80ms);
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(task.IsCompleted());
}

TEST_F(PushMessagingClientTest, ForcedFailureFaultsTheTaskWithoutAResult) {
    m_settings.fail = true;
    PushMessagingClient client(m_settings);
    auto task = client.GetTokenAsync();
    ASSERT_TRUE(WaitCompleted(task));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_EQ(task.Result(), std::nullopt);
    EXPECT_EQ(task.Error(), m_settings.failMessage);
    // A failed request must not leave a token behind for later clients to pick up.
    EXPECT_FALSE(std::filesystem::exists(m_settings.tokenFile));
}

TEST_F(PushMessagingClientTest, DamagedKeptTokenIsReplacedWithAWarning) {
    ASSERT_TRUE(Services::WriteTextFileAtomically(m_settings.tokenFile, "\x01garbage"));
    Engine::LogCapture capture;
    const std::string token = TokenOfNewClient();
    EXPECT_TRUE(PushMessagingClient::IsWellFormedToken(token));
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "is damaged"));
    // The replacement was stored, so the next client gets the same token and not another new one.
    EXPECT_EQ(TokenOfNewClient(), token);
}

TEST_F(PushMessagingClientTest, TwoClientsAtOnceAgreeOnTheToken) {
    // Both start with no token file, so each may try to make one. They must still settle on a
    // single token.
    PushMessagingClient a(m_settings);
    PushMessagingClient b(m_settings);
    auto ta = a.GetTokenAsync();
    auto tb = b.GetTokenAsync();
    ASSERT_TRUE(WaitCompleted(ta));
    ASSERT_TRUE(WaitCompleted(tb));
    EXPECT_EQ(ta.Result(), tb.Result());
}

}  // namespace
