/*
 * Hands out a registration token through a task that a worker lane completes after the configured
 * latency. The posted work either faults with the configured message or reads the token file,
 * making and storing a new token when none usable is there. A process-wide lock covers that read
 * and write.
 */
#include "services/push_messaging/push_messaging_client.h"

#include <mutex>
#include <random>

#include "engine/core/log.h"
#include "services/common/settings_file.h"
#include "engine/core/task_lane.h"

namespace Services {
namespace {

// Shared by NewToken and IsWellFormedToken; changing it makes tokens already kept on disk count as
// damaged and be replaced.
constexpr size_t kTokenLength = 64;

// Serialises token creation inside the process, so two clients on one data folder agree.
std::mutex& TokenFileMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string NewToken() {
    static const char digits[] = "0123456789abcdef";
    std::random_device random;
    std::string token;
    token.reserve(kTokenLength);
    // Each 32-bit draw gives eight hex digits, lowest four bits first, so 64 digits take eight
    // draws; a value ending in 0x2f adds "f", then "2".
    while (token.size() < kTokenLength) {
        const unsigned value = random();
        for (int shift = 0; shift < 32 && token.size() < kTokenLength; shift += 4) {
            token += digits[(value >> shift) & 0xf];
        }
    }
    return token;
}

// The file is written with a trailing newline, which would otherwise make 65 characters and fail
// the length check.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

PushMessagingClient::PushMessagingClient(PushMessagingSettings settings)
    : m_settings(std::move(settings)), m_worker(std::make_unique<Engine::TaskLane>()) {}

PushMessagingClient::~PushMessagingClient() {
    m_worker->Stop();
}

bool PushMessagingClient::IsWellFormedToken(const std::string& text) {
    if (text.size() != kTokenLength) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string PushMessagingClient::LoadOrCreateToken() {
    // Held from the read to the write, so a second caller finds the first one's token instead of
    // replacing it.
    std::lock_guard lock(TokenFileMutex());
    if (m_settings.tokenFile.empty()) {
        Engine::Log::Warning("Push messaging: no token file configured; the token lasts one run");
        return NewToken();
    }
    if (const auto kept = ReadTextFile(m_settings.tokenFile)) {
        const std::string token = Trimmed(*kept);
        if (IsWellFormedToken(token)) return token;
        Engine::Log::Warning("Push messaging: kept token in " + m_settings.tokenFile +
                             " is damaged; a new one is made");
    }
    const std::string token = NewToken();
    if (!WriteTextFileAtomically(m_settings.tokenFile, token + "\n")) {
        Engine::Log::Error("Push messaging: cannot keep the token in " + m_settings.tokenFile);
    }
    return token;
}

Task<std::string> PushMessagingClient::GetTokenAsync() {
    TaskCompletionSource<std::string> source;
    Task<std::string> task = source.GetTask();
    // The lambda's copy of source shares its state with the returned task, so the result arrives
    // there after this function returns.
    m_worker->Post(
        [this, source]() mutable {
            if (m_settings.fail) {
                source.SetError(m_settings.failMessage);
                return;
            }
            source.SetResult(LoadOrCreateToken());
        },
        std::chrono::milliseconds(m_settings.latencyMs));
    return task;
}

}  // namespace Services
