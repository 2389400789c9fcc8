#pragma once
// Scripted runs: a plain text file, one command a line, `#` starts a comment. Targets are an
// object path (names joined by "/", from the scene root; quote a path that has spaces when a
// command takes two targets) or screen coordinates "X,Y" in pixels with the origin at the
// BOTTOM-LEFT of the screen and y up (the engine's pointer space).
//   tap TARGET           press and release (two frames)
//   press TARGET         press the primary pointer (one frame)
//   move TARGET          move the primary pointer (one frame)
//   release              release it where it is (one frame)
//   drag TARGET TARGET   press, move in ten steps, release (one frame each)
//   wait SECONDS         frames until that much game time has passed
//   wait-real SECONDS    frames until that much real time has passed (at most as many frames as
//                        `wait`, so a clock that barely moves cannot hold a run for ever)
//   wait-until PATH [SECONDS]  frames until the object at PATH is shown (active in the scene),
//                        for at most SECONDS of the machine's real time (default 10): start-up
//                        and the ad services answer from other threads; the run fails after that
//   wait-log TEXT [SECONDS]  frames until the log has one more line holding TEXT than this
//                        command has already taken for that TEXT (the first wait for a text takes
//                        its first line, the second its second...), for at most SECONDS of real
//                        time (default 10); the run fails after that. Quote a TEXT with blanks
//   show PATH            shows the object at PATH in front of its siblings (one frame): a panel
//                        no tap of this build reaches (the shop, the lock notice) can be looked at
//   frame-times PATH     the frames timed since the previous frame-times (or the start): lines
//                        "frames N", "median_ms X", "p95_ms X", "max_ms X", a tab after each
//                        name; the game must run with --frame-times (app/frame_meter.h)
//   back                 the back key (one frame)
//   answer-question      taps the answer of the parental question on screen that a grown-up
//                        would give (two frames); fails when no question is shown
//   screenshot PATH      the next frame as PNG
//   dump-log PATH        the log so far, one line each ("Info: ...", tags removed)
//   dump-prefs PATH      every stored preference: key, a tab, the value as stored, a line each
//   dump-tree PATH       every object of the scene: path, active (1/0), for UI objects the screen
//                        rectangle x,y,w,h (pixels, bottom-left origin) and a Text's text, tab
//                        separated, a line each (see app/tree_dump.h)
//   dump-audio PATH      what the silent audio device (headless, --mute) was asked to sound:
//                        clip name, a tab, the times a voice of it began to sound (played, or
//                        resumed from a pause), a tab, its voices sounding now, a line per clip
//   quit                 ends the run
// An unknown command, bad arguments or a path that finds no object stops the run with a message
// "FILE:LINE: ..." (logged as an error), and the run fails. A host that asks to stop (a stop
// signal) ends the run after the frame in progress: the result says it was cut short. A script
// file that is a folder, cannot be read or holds no command is refused before anything runs.
// Thread safety: main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

#include "engine/core/log_capture.h"

namespace Engine {
class LogCapture;
}

namespace ShapePuzzle {

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

struct ScriptResult {
    bool ok = true;       // every command ran
    bool quit = false;    // the script asked to quit
    int stopSignal = 0;   // the stop signal that cut the run short, or 0
    int line = 0;         // the failing line
    std::string message;  // "FILE:LINE: what went wrong"
};

/// What the runner drives: one engine frame per call.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    /// Runs one frame (input queued before it is handled in it).
    virtual void StepFrame() = 0;
    /// The signal that asks the run to stop after this frame, or 0 to go on.
    virtual int StopRequested() const { return 0; }
};

class ScriptRunner {
public:
    /// Longest game-time wait in frames, so a frozen clock cannot hang a run (ten minutes).
    static constexpr int kMaxWaitFrames = 60 * 600;
    /// Real seconds wait-until waits by default.
    static constexpr double kWaitUntilSeconds = 10;

    /// A runner stepping `host`; dump-log reads `log` (may be null: an empty log).
    ScriptRunner(ScriptHost& host, const Engine::LogCapture* log, std::string scriptName);

    /// Parses a script; on a syntax error returns it in `error`.
    static std::vector<ScriptCommand> Parse(std::string_view text, const std::string& name,
                                            ScriptResult* error);
    /// Parses and runs a script text.
    ScriptResult RunText(std::string_view text);
    /// Reads a script file; on failure returns empty with *error "FILE: why" (a folder, an
    /// unreadable file, a file without a single command).
    static std::optional<std::string> LoadFile(const std::filesystem::path& path,
                                               std::string* error);
    /// Reads, parses and runs a script file.
    static ScriptResult RunFile(ScriptHost& host, const Engine::LogCapture* log,
                                const std::filesystem::path& path);
    /// Runs parsed commands until one fails or quits; an unknown command fails the run.
    ScriptResult Run(const std::vector<ScriptCommand>& commands);

private:
    /// A command's handler: runs it (its arguments already checked by Parse).
    using Handler = ScriptResult (ScriptRunner::*)(const ScriptCommand&);
    struct Command {
        std::string_view name;
        int minArgs;
        int maxArgs;
        Handler run;
    };
    static std::span<const Command> Commands();
    static const Command* FindCommand(std::string_view name);

    /// Runs one command by its handler; an unknown name fails the run.
    ScriptResult Execute(const ScriptCommand& command);
    ScriptResult PointerAt(const ScriptCommand& c, bool press, bool release);
    ScriptResult Tap(const ScriptCommand& c);
    ScriptResult Press(const ScriptCommand& c);
    ScriptResult Move(const ScriptCommand& c);
    ScriptResult Release(const ScriptCommand& c);
    ScriptResult Drag(const ScriptCommand& c);
    ScriptResult Wait(const ScriptCommand& c);
    ScriptResult WaitRealCommand(const ScriptCommand& c);
    ScriptResult WaitUntil(const ScriptCommand& c);
    ScriptResult WaitLog(const ScriptCommand& c);
    ScriptResult Show(const ScriptCommand& c);
    ScriptResult FrameTimesCommand(const ScriptCommand& c);
    ScriptResult AnswerQuestion(const ScriptCommand& c);
    ScriptResult Back(const ScriptCommand& c);
    ScriptResult Screenshot(const ScriptCommand& c);
    ScriptResult DumpLog(const ScriptCommand& c);
    ScriptResult DumpPrefs(const ScriptCommand& c);
    ScriptResult DumpTreeCommand(const ScriptCommand& c);
    ScriptResult DumpAudio(const ScriptCommand& c);
    ScriptResult Quit(const ScriptCommand& c);
    ScriptResult WriteOut(const ScriptCommand& c, const std::string& text) const;
    static double WaitLimit(const ScriptCommand& c);
    ScriptResult Fail(int line, const std::string& message) const;
    std::optional<Engine::Vector2> ResolveTarget(const std::string& target, std::string* why) const;
    void Pointer(int type, Engine::Vector2 at);
    bool Step();
    bool WaitGame(double seconds);
    bool WaitReal(double seconds);
    bool WaitUntilShown(const std::string& path, double seconds);
    bool WaitForLogLine(const std::string& text, double seconds);

    ScriptHost& m_host;
    const Engine::LogCapture* m_log;
    std::string m_name;
    Engine::Vector2 m_pointer;
    std::map<std::string, std::size_t> m_logLinesTaken;  // wait-log: lines taken per text
};

}  // namespace ShapePuzzle
