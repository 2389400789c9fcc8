#pragma once
// Runs the shape-puzzle executable of this build as a person or CI would, and reads what it left:
// the tests of whole flows and of the monkey share these.
#include <unistd.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/app_process.h"

namespace ShapePuzzle::Test {

struct Outcome {
    int status = -1;     // exit status, -1 when it did not exit (killed, timed out)
    std::string output;  // stdout and stderr together
};

/// Runs the app with arguments (none may hold blanks), stopped after `seconds`; `env` holds
/// NAME=VALUE settings for its environment.
inline Outcome RunApp(const std::string& args, int seconds = 60, const std::string& env = "") {
    const std::string command = "env " + env + " timeout " + std::to_string(seconds) + " " +
                                Testing::AppBinary().string() + " " + args + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
    const int raw = pclose(pipe);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}

inline std::string ReadAll(const std::filesystem::path& path) {
    return Testing::ReadText(path);
}

/// A folder of this process and test: other build folders run the same tests at the same time.
class AppFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) c = c == '/' ? '_' : c;  // parameterised tests: "Name/0"
        folder = std::filesystem::temp_directory_path() /
                 ("sp_e2e_" + std::to_string(getpid()) + "_" + name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

}  // namespace ShapePuzzle::Test
