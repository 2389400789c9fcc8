// The shape-puzzle executable run as a person or CI would run it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "engine/media/image.h"
#include "tests/e2e/app_process.h"
#include "tests/e2e/app_run.h"

namespace ShapePuzzle {
namespace {

using Test::Outcome;
using Test::RunApp;

// Gives the tests a script file and a long-running script on top of AppFolder's folder. Tests that
// let the game run pass a --data-dir inside that folder, so its log and records stay apart from a
// player's own.
class ShapePuzzleApp : public Test::AppFolder {
protected:
    // The name is fixed, so a second call in one test replaces the first script, and messages from
    // the game start with "script.txt:" and the line. The stream is closed within its statement,
    // so the file is complete before a game is started on it.
    std::filesystem::path Script(const std::string& text) {
        const auto path = folder / "script.txt";
        std::ofstream(path) << text;
        return path;
    }
    // A script that runs for minutes even headless, where frames take microseconds.
    std::filesystem::path LongScript() {
        // Even a wait of 1e9 seconds ends at the runner's frame cap, with a warning, and the
        // script goes on. The 200 waits behind it add 200 x 600 = 120,000 seconds of game time, so
        // a signal and not the script's end is what stops the run.
        std::string text = "wait-real 1e9\n";
        for (int i = 0; i < 200; ++i) text += "wait 600\n";
        return Script(text);
    }
};

TEST_F(ShapePuzzleApp, HelpAndVersion) {
    const Outcome help = RunApp("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--script FILE"), std::string::npos);
    EXPECT_NE(help.output.find("BOTTOM-LEFT"), std::string::npos);
    const Outcome version = RunApp("--version");
    EXPECT_EQ(version.status, 0);
    // Compared whole, so --version may print nothing else, and a new version number must be
    // entered here too.
    EXPECT_EQ(version.output, "shape-puzzle 0.1.0\n");
}

// Every option --help lists, as the text's own words.
std::set<std::string> OptionsIn(const std::string& text, const std::regex& pattern) {
    std::set<std::string> options;
    // The iterator keeps pointing at both the text and the pattern, so both must live through the
    // loop; a regex built in the caller's argument list does, as it lasts until the call is over.
    // The default-built end marks the end of the matches.
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        // Group 1 is the option without the markup in front of it. The set sorts the names and
        // drops repeats, so the help and the manual may list options in different orders.
        options.insert((*it)[1].str());
    }
    return options;
}

TEST_F(ShapePuzzleApp, TheManualPageListsExactlyTheOptionsOfHelp) {
    const std::string help = AppUsage();
    // Only the part before the script commands is searched, so nothing in that later section can
    // be taken for an option of the program.
    const std::string options = help.substr(0, help.find("Script commands"));
    std::ifstream in(std::filesystem::path(SP_SOURCE_DIR) / "app/desktop/shape-puzzle.6");
    std::stringstream manual;
    manual << in.rdbuf();
    // --help: "  --name" at a line's start; the manual: ".B \-\-name" or ".BI \-\-name".
    const auto fromHelp = OptionsIn(options, std::regex(R"(\n  (--[a-z-]+))"));
    // The manual writes each hyphen as a backslash and a hyphen. Undoing that first turns ".B
    // \-\-seed" into ".B --seed", so the same name pattern fits both texts.
    std::string page = std::regex_replace(manual.str(), std::regex(R"(\\-)"), "-");
    const auto fromManual = OptionsIn(page, std::regex(R"(\n\.BI? (--[a-z-]+))"));
    // Two empty sets would be equal, so this guards against a pattern that has stopped matching.
    EXPECT_GE(fromHelp.size(), 15u);
    EXPECT_EQ(fromManual, fromHelp);
}

// A run prints only what needs a person's attention; the log file keeps every line.
TEST_F(ShapePuzzleApp, TheTerminalShowsWarningsAndErrorsOnlyUnlessVerbose) {
    const auto script = Script("wait 1\nquit\n");
    for (const bool verbose : {false, true}) {
        // Each of the two runs gets its own data folder, so the log read below can only come from
        // the run just made.
        const auto data = folder / (verbose ? "verbose" : "quiet");
        const Outcome run = RunApp(std::string("--headless --offline --size 640x360") +
                                   (verbose ? " --verbose" : "") + " --data-dir " + data.string() +
                                   " --script " + script.string());
        ASSERT_EQ(run.status, 0) << run.output;
        std::ifstream in(data / "shape-puzzle.log");
        std::stringstream file;
        file << in.rdbuf();
        EXPECT_NE(file.str().find("Shape Puzzle starting"), std::string::npos);
        // The log file has this line in both runs; the terminal has it exactly when --verbose was
        // given.
        EXPECT_EQ(run.output.find("Shape Puzzle starting") != std::string::npos, verbose)
            << run.output;
        // A verbose run also prints lines that are neither warnings nor errors, so the prefix
        // check is for the quiet run alone.
        if (verbose) continue;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(line.starts_with("Warning: ") || line.starts_with("Error: ")) << line;
        }
    }
}

TEST_F(ShapePuzzleApp, AHeadlessRunStartsItsServicesInOneOrderAndStopsThemInReverse) {
    const Outcome run =
        RunApp("--headless --offline --size 640x360 --data-dir " + (folder / "data").string() +
               " --script " + Script("wait 1\nquit\n").string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> started, stopped;
    std::istringstream lines(Testing::ReadText(folder / "data" / "shape-puzzle.log"));
    for (std::string line; std::getline(lines, line);) {
        // Both prefixes are 18 characters long, so substr(18) leaves just the service's name, such
        // as "backend".
        if (line.starts_with("SERVICES: started ")) started.push_back(line.substr(18));
        if (line.starts_with("SERVICES: stopped ")) stopped.push_back(line.substr(18));
    }
    const std::vector<std::string> order = {
        "log file",       "backend",           "media services",        "backend frame hook",
        "ad network SDK", "analytics client",  "push-messaging client", "background tasks",
        "stop hook",      "preferences store", "engine loop",           "ad overlay"};
    // The whole list is compared, so adding, renaming or moving a service means changing it here,
    // and the expected stop order follows from it.
    EXPECT_EQ(started, order);
    // The log file goes last, after its own line could be written.
    const std::vector<std::string> reverse(order.rbegin(), order.rend() - 1);
    // Twelve services start but eleven stop lines are expected: the reversed range ends one short
    // of "log file", so it runs from "ad overlay" to "backend".
    EXPECT_EQ(stopped, reverse);
}

TEST_F(ShapePuzzleApp, BadArgumentsExitWithTwo) {
    // Each fails in its own way: an unknown option, a size without a height, three insets where
    // four are needed, a negative seed, and an option without its value.
    for (const char* args :
         {"--bogus", "--size 12", "--safe-area 1,2,3", "--seed -4", "--script"}) {
        EXPECT_EQ(RunApp(args).status, 2) << args;
    }
}

TEST_F(ShapePuzzleApp, HeadlessScriptTapsScreenshotsAndDumps) {
    const auto shot = folder / "shot.png";
    const auto log = folder / "log.txt";
    const auto prefs = folder / "prefs.txt";
    const auto script =
        Script("wait 0.2\ntap Canvas/PlayButton\nwait 0.2\nscreenshot " + shot.string() +
               "\ndump-log " + log.string() + "\ndump-prefs " + prefs.string() + "\nquit\n");
    const Outcome run =
        RunApp("--headless --scene Sample --size 640x360 --seed 7 --offline --data-dir " +
               (folder / "data").string() + " --script " + script.string());
    // The script ends with quit, so 0 here means that every command before it succeeded; a failing
    // line would have given 2.
    EXPECT_EQ(run.status, 0) << run.output;
    const auto image = Engine::ImageCodec::LoadFile(shot);
    ASSERT_TRUE(image);
    // The picture takes its size from --size, not from a default.
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 360);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Sample: play button tapped"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(prefs));
}

TEST_F(ShapePuzzleApp, ReplayingASessionGivesTheSameLogAndRecords) {
    std::string logs[2], prefs[2];
    for (int run = 0; run < 2; ++run) {
        // Each run has its own folder for data and dumps, so the second does not load what the
        // first one saved. Seed, script steps and window size are the same in both.
        const auto out = folder / ("run" + std::to_string(run));
        const auto script = Script(
            "tap Canvas/PlayButton\nwait 0.5\ndrag 200,200 1000,600\n"
            "back\nwait-real 0.2\ndump-log " +
            (out / "log.txt").string() + "\ndump-prefs " + (out / "prefs.txt").string() + "\n");
        const Outcome result =
            RunApp("--headless --scene Sample --size 640x360 --seed 3 --offline --data-dir " +
                   (out / "data").string() + " --script " + script.string());
        ASSERT_EQ(result.status, 0) << result.output;
        logs[run] = Testing::ReadText(out / "log.txt");
        prefs[run] = Testing::ReadText(out / "prefs.txt");
    }
    // Two missing dumps would compare as equal, so at least the log must hold something.
    EXPECT_FALSE(logs[0].empty());
    // The dumps must match byte for byte, so a clock time or a path from the run's own folder in a
    // dumped line would break this.
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(prefs[0], prefs[1]);
}

TEST_F(ShapePuzzleApp, FailingScriptNamesTheLineAndExitsWithTwo) {
    const auto script = Script("wait 0.1\n\ntap Canvas/Missing\n");
    const Outcome run = RunApp("--headless --scene Sample --size 320x240 --data-dir " +
                               (folder / "data").string() + " --script " + script.string());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("script.txt:3: no object at 'Canvas/Missing'"), std::string::npos)
        << run.output;
}

TEST_F(ShapePuzzleApp, StartsUpIntoTheGameSceneAndKeepsTheRecordsAcrossRuns) {
    // Both calls use the same data folder, so the second run loads what the first one saved; only
    // the dump file differs by index. The dump is taken before quit, so what quitting saves is not
    // seen until the next run's dump.
    const auto run = [&](int index) {
        const auto prefs = folder / ("prefs" + std::to_string(index) + ".txt");
        // Start-up waits for the analytics check, which completes on a worker thread while
        // headless frames run as fast as they can: the home screen is awaited on the real clock.
        const auto script = Script("wait-until Canvas/homePanel 60\nwait 5\ndump-prefs " +
                                   prefs.string() + "\nquit\n");
        const Outcome result = RunApp("--headless --size 640x360 --offline --data-dir " +
                                      (folder / "data").string() + " --script " + script.string());
        // EXPECT and not ASSERT, because the lambda returns a value and gtest's ASSERT macros can
        // only be used where the function returns void.
        EXPECT_EQ(result.status, 0) << result.output;
        return Testing::ReadText(prefs);
    };
    // A fresh install writes the default records and keeps them until the next save.
    EXPECT_EQ(run(0),
              "STORAGE PICTURE\t{\"sbsItems\":[],\"hsItems\":[],\"specialItems\":[],\"frames\":[],"
              "\"removeAds\":false,\"normalPack\":false,\"premiumPack\":false}\n"
              "STORAGE SETTING\t{\"idxFrameChoosed\":-1,\"muteSound\":false,\"privacy\":false}\n");
    // The run's log went to the data folder; the earlier run's log is kept beside it.
    EXPECT_NE(Testing::ReadText(folder / "data" / "shape-puzzle.log").find("Get: "),
              std::string::npos);
    // Quitting saved the first frame's completion: frame 0 unlocked and chosen.
    EXPECT_EQ(run(1),
              "STORAGE PICTURE\t{\"sbsItems\":[],\"hsItems\":[],\"specialItems\":[],"
              "\"frames\":[true,false,false,false,false,false,false],"
              "\"removeAds\":false,\"normalPack\":false,\"premiumPack\":false}\n"
              "STORAGE SETTING\t{\"idxFrameChoosed\":0,\"muteSound\":false,\"privacy\":false}\n");
    // Made when the second run started its own log; after a single run there is none.
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "shape-puzzle.previous.log"));
}

TEST_F(ShapePuzzleApp, UnknownSceneExitsWithTwo) {
    const Outcome run = RunApp("--headless --scene Nowhere --data-dir " + folder.string());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("no scene named 'Nowhere'"), std::string::npos) << run.output;
}

// Calls the parser directly, without starting the program, so the values and the error text can be
// checked one by one.
TEST(AppOptions, ParsesEveryOptionAndTheSafeArea) {
    std::string error;
    const auto options = ParseAppOptions(
        {"--headless", "--size", "800x600", "--seed", "42", "--safe-area", "40,10,20,0", "--mute",
         "--offline", "--fullscreen", "--data-dir", "/tmp/x", "--script", "s.txt"},
        &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless && options->mute && options->offline && options->fullscreen);
    EXPECT_EQ(options->width, 800);
    EXPECT_EQ(options->height, 600);
    EXPECT_EQ(options->seed, 42u);
    EXPECT_EQ(options->script, std::filesystem::path("s.txt"));
    // Insets left 40, top 10, right 20, bottom 0 on 800x600, origin bottom-left.
    EXPECT_EQ(SafeAreaFromInsets(*options->safeArea, 800, 600), Engine::Rect(40, 0, 740, 590));
    // Insets larger than the window are held to it: the left edge stops at 800 and the width at 0,
    // where plain subtraction would give 800 - 900 - 900 = -1000. The height keeps its full 600.
    EXPECT_EQ(SafeAreaFromInsets({900, 0, 900, 0}, 800, 600), Engine::Rect(800, 0, 0, 600));
    const auto online = ParseAppOptions({"--headless", "--online"}, &error);
    ASSERT_TRUE(online) << error;
    EXPECT_TRUE(online->online && !online->offline);
    // Each option is valid alone; it is the pair that is refused.
    EXPECT_FALSE(ParseAppOptions({"--offline", "--online"}, &error));
    EXPECT_EQ(error, "--offline and --online cannot run together");
}

}  // namespace
}  // namespace ShapePuzzle

namespace ShapePuzzle {
namespace {
using Testing::AppProcess;
using Testing::ReadText;
using Testing::WaitFor;
using namespace std::chrono_literals;

// The game has run its first frame once its records were read into the log.
bool Started(const std::filesystem::path& data) {
    // Polled through WaitFor until the line turns up, so a signal is sent only to a game that
    // already has its records loaded.
    return ReadText(data / "shape-puzzle.log").find("Get: ") != std::string::npos;
}

TEST_F(ShapePuzzleApp, AStopSignalEndsAScriptedRunAtTheNextFrameSavedAsOnQuit) {
    struct Case {
        const char* name;
        int signal;
        std::vector<std::string> extra;  // arguments choosing the kind of run
        std::vector<std::string> env;
    };
    const Case cases[] = {
        {"headless-term", SIGTERM, {"--headless"}, {}},
        {"headless-int", SIGINT, {"--headless"}, {}},
        // A window on SDL's offscreen driver: the windowed loop without a display.
        // The offscreen driver's libraries leak at exit under the leak checker, quit or not.
        {"window-term",
         SIGTERM,
         {"--mute"},
         {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"}},
    };
    const auto script = LongScript();
    for (const Case& c : cases) {
        // A folder for each case: in a shared one, Started would find the line of an earlier run
        // and the signal would go out too soon.
        const auto data = folder / c.name;
        std::vector<std::string> args = c.extra;
        for (const char* arg : {"--size", "320x180", "--offline", "--script"}) args.push_back(arg);
        args.push_back(script.string());
        args.push_back("--data-dir");
        args.push_back(data.string());
        AppProcess app(args, folder / (std::string(c.name) + ".err"), c.env);
        ASSERT_TRUE(WaitFor([&] { return Started(data); }, 30s)) << c.name << app.Stderr();
        app.Signal(c.signal);
        const int status = app.Wait();
        // A process killed by the signal itself would not count as exited, so this shows that the
        // game handled the signal and ended by its own path.
        ASSERT_TRUE(WIFEXITED(status)) << c.name << " status " << status;
        // The shell's convention for a stop by signal: SIGTERM is 15 and gives 143, SIGINT is 2
        // and gives 130.
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << c.name;
        EXPECT_NE(app.Stderr().find("script.txt:1: the run was stopped by a signal"),
                  std::string::npos)
            << app.Stderr();
        // Quitting saved the first frame's completion, as a normal quit does.
        const std::string log = ReadText(data / "shape-puzzle.log");
        EXPECT_NE(
            log.find(R"(Save: {"sbsItems":[],"hsItems":[],"specialItems":[],"frames":[true,)"),
            std::string::npos)
            << c.name;
    }
}

TEST_F(ShapePuzzleApp, WithoutADisplayTheWindowedGameSaysSoOnStderr) {
    // The variables are given as bare names, unlike the NAME=value entries of the stop-signal
    // test, since this run must find no display to use.
    AppProcess app({"--mute", "--data-dir", (folder / "data").string()}, folder / "err.txt",
                   {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    const int status = app.Wait(20s);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    // A missing display gives 1, apart from the 2 used for arguments or scripts that cannot run.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(app.Stderr().find("no display found"), std::string::npos) << app.Stderr();
    // The message also has to name the option that works without a display.
    EXPECT_NE(app.Stderr().find("--headless"), std::string::npos);
}

TEST_F(ShapePuzzleApp, InvocationsThatCannotRunExitWithTwoAndKeepTheLastRunsLog) {
    const auto data = folder / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "shape-puzzle.log") << "the last good run\n";
    std::ofstream(folder / "empty.txt") << "";
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--script " + folder.string(), folder.string() + ": is a folder, not a script file"},
        {"--script " + (folder / "empty.txt").string(),
         (folder / "empty.txt").string() + ": the script holds no command"},
        {"--script " + (folder / "none.txt").string(),
         (folder / "none.txt").string() + ": cannot read the script"},
        {"--scene Nowhere", "no scene named 'Nowhere'"},
    };
    // All the cases use the one data folder, so the two checks after the loop cover every one of
    // them.
    for (const Case& c : cases) {
        const Outcome run = RunApp("--headless --data-dir " + data.string() + " " + c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // The refusal has to come before the log is set up; a start that rotated first would have
    // moved this text to the previous log.
    EXPECT_EQ(ReadText(data / "shape-puzzle.log"), "the last good run\n");
    EXPECT_FALSE(std::filesystem::exists(data / "shape-puzzle.previous.log"));
}

TEST_F(ShapePuzzleApp, ASecondGameOnTheSameDataFolderIsToldAndSavesNothing) {
    const auto data = folder / "data";
    const auto waiting = LongScript();
    AppProcess first({"--headless", "--size", "320x180", "--offline", "--data-dir", data.string(),
                      "--script", waiting.string()},
                     folder / "first.err");
    ASSERT_TRUE(WaitFor([&] { return Started(data); }, 30s)) << first.Stderr();
    // Taken before the second game starts, as the text that must still be there afterwards.
    const std::string firstLog = ReadText(data / "shape-puzzle.log");

    // The second one runs until its records are loaded, then stops as on quit, which saves.
    AppProcess second({"--headless", "--size", "320x180", "--offline", "--data-dir", data.string(),
                       "--script", waiting.string()},
                      folder / "second.err");
    // The second game logs under a name of its own. Started would not do here, since the first
    // game's log already holds the line it looks for.
    const auto readOnlyLog = data / "shape-puzzle.read-only.log";
    ASSERT_TRUE(
        WaitFor([&] { return ReadText(readOnlyLog).find("Get: ") != std::string::npos; }, 30s))
        << second.Stderr();
    // Stopping as on quit makes the second game try to save, and that refused save is what its log
    // must show.
    second.Signal(SIGTERM);
    const int status = second.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    // The process named must be the one holding the folder, so the first game's id is expected and
    // not the second's.
    EXPECT_NE(second.Stderr().find("another Shape Puzzle (process " + std::to_string(first.Pid()) +
                                   ") is using the data folder"),
              std::string::npos)
        << second.Stderr();
    EXPECT_NE(ReadText(readOnlyLog).find("Preferences: not saved"), std::string::npos);
    // The first game's log was neither rotated nor written into.
    EXPECT_FALSE(std::filesystem::exists(data / "shape-puzzle.previous.log"));
    // The first game is still running and may have added lines, so only the part read earlier is
    // compared.
    EXPECT_EQ(ReadText(data / "shape-puzzle.log").substr(0, firstLog.size()), firstLog);

    first.Signal(SIGTERM);
    // The first game must still stop in good order after the second has come and gone.
    EXPECT_TRUE(WIFEXITED(first.Wait()));
}

}  // namespace
}  // namespace ShapePuzzle

namespace ShapePuzzle {
namespace {

// ./play on this build: the server's log lands in the data folder, and a busy port is said.
class PlayScript : public ShapePuzzleApp {
protected:
    // The base has to run first, because folder is ready only after it.
    void SetUp() override {
        ShapePuzzleApp::SetUp();
        std::ofstream(folder / "quit.txt") << "wait 0.1\nquit\n";
    }

    // Runs play with the port; returns the exit status and fills err with its standard error.
    int Play(int port, std::string* err) {
        // Where the variables are not set, the current directory serves as both the source and the
        // build folder.
        const char* source = std::getenv("SP_TEST_SOURCE_DIR");
        const char* binary = std::getenv("SP_TEST_BINARY_DIR");
        // The port and the build folder reach play as environment variables set for this one
        // command. timeout ends a run that hangs after 60 seconds, standard output is thrown away,
        // and standard error goes to a file so it can be read back.
        const std::string command =
            "PLAY_BUILD_DIR=" + std::string(binary ? binary : ".") +
            " HOUSE_AD_PORT=" + std::to_string(port) + " timeout 60 " +
            (std::filesystem::path(source ? source : ".") / "play").string() +
            " --headless --offline --size 320x180 --data-dir " + (folder / "data").string() +
            " --script " + (folder / "quit.txt").string() + " > /dev/null 2> " +
            (folder / "err.txt").string();
        const int raw = std::system(command.c_str());
        *err = Testing::ReadText(folder / "err.txt");
        // std::system returns a wait status and not the exit code, so it is unpacked here; -1
        // stands for a shell that did not exit normally.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

TEST_F(PlayScript, TheServersLogGoesToTheDataFolderAndABusyPortIsSaid) {
    // A port of our own, held busy while play tries it.
    const int busy = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which lets the system pick a free one; getsockname
    // then tells which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(busy, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening keeps the port taken until the socket is closed, so the first run cannot get it.
    ASSERT_EQ(::listen(busy, 1), 0);
    socklen_t size = sizeof address;
    ::getsockname(busy, reinterpret_cast<sockaddr*>(&address), &size);
    const int port = ntohs(address.sin_port);

    std::string err;
    // A server that cannot start does not fail the game: play still returns 0 and only says so on
    // standard error.
    EXPECT_EQ(Play(port, &err), 0);
    EXPECT_NE(err.find("could not start on port " + std::to_string(port)), std::string::npos)
        << err;
    EXPECT_NE(err.find("the game runs without in-house ads"), std::string::npos);
    ::close(busy);

    // Free now: the server starts, and the first run's log is kept as the previous one.
    EXPECT_EQ(Play(port, &err), 0);
    EXPECT_EQ(err.find("could not start"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "house-ad-server.log"));
    // Only two runs were made, so this shows that the first, whose server could not start, left a
    // log as well.
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "house-ad-server.previous.log"));
    // Its counts are kept in the data folder, under a hash secret only its owner reads.
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "house-ad-server.sqlite"));
    const auto secret = std::filesystem::status(folder / "data" / "house-ad-server.secret");
    // The mask keeps just the nine read, write and execute bits. They must be exactly 0600, so a
    // bit for the group or others fails the test.
    EXPECT_EQ(secret.permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace ShapePuzzle
