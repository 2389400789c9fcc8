/*
 * Gives the process-wide preferences an empty folder and drops their pending values on entry and
 * exit, so tests do not affect one another.
 */
#pragma once
// Test helper: points the data folder at a fresh temporary folder for the test's lifetime.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"

namespace Engine::Testing {

class TempDataFolder {
public:
    TempDataFolder() {
        static std::atomic<int> counter{0};
        // Process id and counter keep names apart, both between parallel test processes and within
        // one.
        m_path = std::filesystem::temp_directory_path() /
                 ("sp-io-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        // Must come before the override, because switching folders saves pending values to the old
        // one.
        PlayerPrefs::Discard();
        std::filesystem::create_directories(m_path);
        DataFolder::SetOverride(m_path);
    }
    ~TempDataFolder() {
        PlayerPrefs::Discard();
        DataFolder::ClearOverride();
        // The overload with an error code does not throw on failure, as a destructor must not.
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace Engine::Testing
