// Whole-process figures of the game beside their references, in one run: each benchmark starts
// a program, waits for it to end and reports its wall time (the benchmark's time) and its peak
// memory ("peak_MiB", the largest resident set). Rows:
//   BareSdlProgram          the reference: open a 1920x1080 window (dummy driver), present, quit
//   HeadlessStartToQuit     shape-puzzle --headless with a script that quits at once
//   Version                 shape-puzzle --version
//   HeadlessFiveSeconds     five seconds of game time headless at 1920x1080 (peak memory)
//   WindowedStart/Mute      the window (dummy driver) with --mute, a script that quits at once
//   WindowedStart/Sound     the same without --mute: the sound output opens off the start-up path
// Aims: start-up within 2x the bare program, --version within 25 ms, peak memory within 1.5x,
// and Sound as fast as Mute.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Finished {
    double seconds = 0;
    double peakMiB = 0;
    int status = -1;
};

// Runs a program with extra environment entries and waits for it.
Finished RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) entries.emplace_back(*e);
    entries.insert(entries.end(), env.begin(), env.end());
    std::vector<char*> envp, argv;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Finished result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        result.status = status;
        result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

std::filesystem::path Scratch() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("startup_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

std::filesystem::path Script(const char* name, const char* text) {
    const auto path = Scratch() / name;
    std::ofstream(path) << text;
    return path;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args,
             const std::vector<std::string>& env = {}) {
    double peak = 0;
    for (auto _ : state) {
        const Finished run = RunProgram(args, env);
        if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
            state.SkipWithError(("exit status " + std::to_string(run.status)).c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMiB);
    }
    state.counters["peak_MiB"] = peak;
}

const std::string kGame = SP_BENCH_GAME;
const std::string kBare = SP_BENCH_BARE_SDL;

std::string DataDir(const char* name) {
    return (Scratch() / name).string();
}

void BM_BareSdlProgram(benchmark::State& state) {
    Measure(state, {kBare}, {"SDL_VIDEODRIVER=dummy"});
}
BENCHMARK(BM_BareSdlProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HeadlessStartToQuit(benchmark::State& state) {
    Measure(state, {kGame, "--headless", "--data-dir", DataDir("quit"), "--script",
                    Script("quit.txt", "quit\n").string()});
}
BENCHMARK(BM_HeadlessStartToQuit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Version(benchmark::State& state) {
    Measure(state, {kGame, "--version"});
}
BENCHMARK(BM_Version)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HeadlessFiveSeconds(benchmark::State& state) {
    Measure(state, {kGame, "--headless", "--size", "1920x1080", "--data-dir", DataDir("five"),
                    "--script", Script("five.txt", "wait 5\nquit\n").string()});
}
BENCHMARK(BM_HeadlessFiveSeconds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WindowedStart(benchmark::State& state) {
    std::vector<std::string> args = {kGame, "--data-dir", DataDir("window"), "--script",
                                     Script("quit.txt", "quit\n").string()};
    if (state.range(0) == 0) args.push_back("--mute");
    Measure(state, args, {"SDL_VIDEODRIVER=dummy"});
}
BENCHMARK(BM_WindowedStart)
    ->ArgName("sound")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
