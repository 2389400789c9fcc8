#pragma once
// Push-messaging stand-in: hands out the install's registration token as an asynchronous
// task completed on the client's own worker thread. The token is random, made once per
// install and kept in the settings' token file, so every later run (and every client on the
// same data folder) gets the same one. Failure and latency come from the settings.
// Thread safety: GetTokenAsync from any thread; the task completes on the worker thread.

#include <memory>
#include <string>

#include "services/common/task.h"
#include "services/push_messaging/push_messaging_settings.h"

namespace Engine {
class TaskLane;
}

namespace Services {


class PushMessagingClient {
public:
    explicit PushMessagingClient(PushMessagingSettings settings);
    /// Stops the worker; a token task still running never completes.
    ~PushMessagingClient();
    PushMessagingClient(const PushMessagingClient&) = delete;
    PushMessagingClient& operator=(const PushMessagingClient&) = delete;

    /// The registration token, after the settings' latency; faulted when failure is forced.
    Task<std::string> GetTokenAsync();
    /// Whether text has the form of a token this client makes (used to reject damaged files).
    static bool IsWellFormedToken(const std::string& text);

private:
    std::string LoadOrCreateToken();

    PushMessagingSettings m_settings;
    std::unique_ptr<Engine::TaskLane> m_worker;
};

}  // namespace Services
