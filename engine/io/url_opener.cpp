#include "engine/io/url_opener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/background_task.h"
#include "engine/core/log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace Engine {
namespace {

struct OpenerState {
    std::mutex mutex;
    std::optional<bool> recording;  // unset: decided by whether a display is present
    std::vector<std::string> recorded;
};

// One per process: whether pages are recorded instead of opened, and which were.
OpenerState& TheOpenerState() {
    static OpenerState state;
    return state;
}

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // a browser always shows the page
#endif
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// The caller holds state.mutex. While no mode has been set, the environment is read again on each
// call.
bool RecordingLocked(const OpenerState& state) {
    return state.recording.value_or(!HasDisplay());
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

#ifdef __EMSCRIPTEN__
// A new tab, which cannot reach back into the game's page. The page's window belongs to the
// main thread; the copy of the address is freed there.
bool Spawn(const std::string& url) {
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            window.open(UTF8ToString($0), "_blank", "noopener,noreferrer");
            _free($0);
        },
        strdup(url.c_str()));
    return true;
}
#else
bool Spawn(const std::string& url) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) return false;
    // Reaps the opener when it ends so it does not linger as a zombie. It polls rather than
    // blocks, so the engine's shut-down can stop it; an opener still running then is left to
    // the system.
    BackgroundTask::Launch(Handle{}, [pid](std::stop_token stop) {
        while (!stop.stop_requested() && waitpid(pid, nullptr, WNOHANG) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    return true;
}
#endif

}  // namespace

bool UrlOpener::IsOpenable(std::string_view url) {
    const std::string lower = Lower(url.substr(0, 8));
    std::size_t hostStart = 0;
    if (lower.starts_with("https://")) {
        hostStart = 8;
    } else if (lower.starts_with("http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    // A NUL must not get through, since Spawn passes c_str() and the argument would end there.
    // Bytes from 0x80 up pass.
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsOpenable(url)) {
        Log::Error("Refused to open URL \"" + std::string(url) + "\": only http and https");
        return false;
    }
    OpenerState& state = TheOpenerState();
    {
        std::lock_guard lock(state.mutex);
        if (RecordingLocked(state)) {
            state.recorded.emplace_back(url);
            Log::Info("Open URL (recorded): " + std::string(url));
            return true;
        }
    }
    const std::string text(url);
    if (!Spawn(text)) {
        Log::Error("Cannot start xdg-open for " + text);
        return false;
    }
    Log::Info("Open URL: " + text);
    return true;
}

void UrlOpener::SetRecording(bool recording) {
    std::lock_guard lock(TheOpenerState().mutex);
    TheOpenerState().recording = recording;
}

bool UrlOpener::IsRecording() {
    std::lock_guard lock(TheOpenerState().mutex);
    return RecordingLocked(TheOpenerState());
}

std::vector<std::string> UrlOpener::Recorded() {
    std::lock_guard lock(TheOpenerState().mutex);
    return TheOpenerState().recorded;
}

void UrlOpener::ClearRecorded() {
    std::lock_guard lock(TheOpenerState().mutex);
    TheOpenerState().recorded.clear();
}

}  // namespace Engine
