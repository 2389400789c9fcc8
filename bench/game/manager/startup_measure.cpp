// Whole-process measurement of start-up: from process start to the first frame of the game
// scene (DataManager's first frame has run), on the real clock with the frame limiter, the
// compiled content as resources, a fresh data folder and the silent audio device. Prints the
// elapsed time (from process start and from main) and the peak resident memory at that point.
//   game_startup_measure [content-folder]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/io/data_folder.h"
#include "engine/media/media_services.h"
#include "engine/media/media_system.h"
#include "engine/media/silent_audio_device.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_scenes.h"

namespace {

// Seconds since the process started, from /proc (start time in clock ticks since boot).
double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;  // field 22: starttime
    const double start = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    return uptime - start;
}

std::string StatusLine(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return line;
    }
    return key + " ?";
}

}  // namespace

int main(int argc, char** argv) {
    const auto mainStart = std::chrono::steady_clock::now();
    const double beforeMain = SecondsSinceProcessStart();
    const std::filesystem::path content = argc > 1 ? argv[1] : SP_CONTENT_DIR;
    const auto data = std::filesystem::temp_directory_path() /
                      ("sp-startup-measure-" + std::to_string(::getpid()));
    Engine::Log::SetConsoleEnabled(false);
    Engine::DataFolder::SetOverride(data);
    Engine::Resources::SetRoot(content);
    Engine::SilentAudioDevice audio;
    Engine::MediaServices::SetAudio(&audio);
    Engine::MediaSystem::Install();

    int frames = 0;
    bool reached = false;
    {
        Engine::RealClock clock;
        Engine::Runtime runtime(clock);
        GameScenes::Register();
        Engine::SceneManager::LoadScene(GameScenes::kStartScene);
        double nextFrame = clock.Now();
        while (!DataManager::instance() && frames < 10000) {
            runtime.RunFrame();
            ++frames;
            // The same limiter as the engine loop: the next frame at the target rate.
            const int fps = Engine::Time::targetFrameRate();
            if (DataManager::instance() || fps <= 0) continue;
            nextFrame += 1.0 / fps;
            clock.SleepUntil(nextFrame);
        }
        reached = DataManager::instance() != nullptr;
        const double fromMain =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - mainStart).count();
        std::printf("frames until the game scene's first frame: %d\n", frames);
        std::printf("process start -> main: %.1f ms (clock-tick resolution)\n", beforeMain * 1000);
        std::printf("main -> game scene's first frame: %.1f ms\n", fromMain * 1000);
        std::printf("%s\n%s\n", StatusLine("VmHWM").c_str(), StatusLine("VmRSS").c_str());
    }
    Engine::MediaSystem::Uninstall();
    Engine::MediaServices::SetAudio(nullptr);
    std::error_code error;
    std::filesystem::remove_all(data, error);
    return reached ? 0 : 1;
}
