/*
 * Reads a small command language that drives the running game by hand-written scripts: pointer
 * input, waits, and dumps of the log, prefs, tree, audio and screenshots. Parse turns the whole
 * text into commands and checks their names, argument counts and waiting times first, so a mistake
 * on the last line stops the script before its first command has run. Run then executes the
 * commands in order through the handler table in Commands. Handlers advance the game only by
 * stepping frames on the host, and they share the last pointer position and the count of log lines
 * already waited for. The first failure, a quit or a stop signal ends the run.
 */
#include "app/script_runner.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>

#include "app/frame_meter.h"
#include "app/tree_dump.h"
#include "engine/core/game_object.h"
#include "engine/core/input_queue.h"
#include "engine/core/log.h"
#include "engine/core/log_capture.h"
#include "engine/core/rich_text.h"
#include "engine/core/time.h"
#include "engine/io/player_prefs.h"
#include "engine/media/media_services.h"
#include "engine/media/silent_audio_device.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_harness.h"
#include "engine/ui/ui_renderer.h"

namespace ShapePuzzle {
namespace {
using Engine::Vector2;

// An unstopped drag takes 12 frames: one for the press, these 10 moves and one for the release.
constexpr int kDragSteps = 10;

// The parental question: its text "A x B = " and its answer buttons answerBtns_0, _1...
constexpr const char* kQuestionBox = "Canvas/QuestionPanel/box";

// Splits on blanks; "double quotes" keep blanks inside one word.
std::vector<std::string> Tokens(std::string_view line) {
    // The flag `any` marks that a word has begun, even an empty one, so "" gives an empty word
    // while a run of blanks gives none. Quotes may open in the middle of a word: a"b c"d becomes
    // the single word ab cd. A quote left open runs to the end of the line.
    std::vector<std::string> tokens;
    std::string current;
    bool quoted = false, any = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) tokens.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) tokens.push_back(current);
    return tokens;
}

// Runs before the line is split into words, so quotes do not shield a '#'. Trailing blanks and the
// '\r' of Windows line ends go too; otherwise the '\r' would become part of the last word.
std::string_view WithoutComment(std::string_view line) {
    const auto hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    return line;
}

// The text must be a number from end to end: "2.5" passes, while "2.5s", "", "-1", "inf" and
// "1e999" (out of range, which sets errno) give nothing. errno is cleared first because strtod
// leaves an older value in place on success.
std::optional<double> Seconds(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Decides whether a target is a point or an object path. "120,45.5" gives (120, 45.5).
// "Canvas/Home" has no comma, and "1,2,3" leaves ",3" unread after the second number, so both give
// nothing and ResolveTarget looks them up as paths.
std::optional<Vector2> Coordinates(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const std::string xs = text.substr(0, comma), ys = text.substr(comma + 1);
    char* endX = nullptr;
    char* endY = nullptr;
    const float x = std::strtof(xs.c_str(), &endX);
    const float y = std::strtof(ys.c_str(), &endY);
    if (xs.empty() || ys.empty() || *endX != '\0' || *endY != '\0') return std::nullopt;
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return Vector2{x, y};
}

// Levels other than Warning and Error share the label Info.
const char* LevelName(Engine::LogLevel level) {
    switch (level) {
        case Engine::LogLevel::Warning:
            return "Warning";
        case Engine::LogLevel::Error:
            return "Error";
        default:
            return "Info";
    }
}

// A failure to create the folder is not reported on its own: the file then fails to open and that
// is what the caller hears. `why` is set only on failure.
bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string* why) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only at that point, as on
    // a full disk, still counts as a failure.
    out.close();
    if (out) return true;
    *why = "cannot write " + path.string();
    return false;
}
// Lines as dump-log writes them (colour tags removed) that hold the text.
std::size_t LinesHolding(const Engine::LogCapture* log, const std::string& text) {
    // Without a log capture nothing matches, so wait-log runs to its time limit and fails.
    if (!log) return 0;
    std::size_t count = 0;
    for (const auto& line : log->Lines()) {
        if (Engine::StripRichText(line.text).find(text) != std::string::npos) ++count;
    }
    return count;
}
}  // namespace

// `log` may be null: dump-log then writes an empty file. `scriptName` is the prefix of the error
// messages, as in "name:12: ...".
ScriptRunner::ScriptRunner(ScriptHost& host, const Engine::LogCapture* log, std::string scriptName)
    : m_host(host), m_log(log), m_name(std::move(scriptName)) {}

std::vector<ScriptCommand> ScriptRunner::Parse(std::string_view text, const std::string& name,
                                               ScriptResult* error) {
    // On an error the list comes back empty, which a script without commands gives as well;
    // callers tell the two apart by `error->ok`.
    std::vector<ScriptCommand> commands;
    int number = 0;
    std::size_t start = 0;
    // The bound is <= so that a last line without '\n' is read and an empty text still counts as
    // one line. When no '\n' is left, start moves to size + 1, which ends the loop.
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const std::string_view raw =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++number;
        std::vector<std::string> tokens = Tokens(WithoutComment(raw));
        if (tokens.empty()) continue;
        const Command* shape = FindCommand(tokens[0]);
        const auto fail = [&](const std::string& what) {
            if (error) {
                error->ok = false;
                error->line = number;
                error->message = name + ":" + std::to_string(number) + ": " + what;
            }
            return std::vector<ScriptCommand>{};
        };
        if (!shape) return fail("unknown command '" + tokens[0] + "'");
        ScriptCommand command{number, tokens[0], {tokens.begin() + 1, tokens.end()}};
        // A single target may hold blanks without quotes: the rest of the line.
        if (shape->maxArgs == 1 && command.args.size() > 1 && command.name != "wait" &&
            command.name != "wait-real") {
            std::string joined;
            for (const auto& part : command.args) joined += (joined.empty() ? "" : " ") + part;
            command.args = {joined};
        }
        const int count = static_cast<int>(command.args.size());
        // The handlers index c.args without looking at its size, so they depend on this check. The
        // tests below also use args[0] on the strength of it.
        if (count < shape->minArgs || count > shape->maxArgs) {
            return fail(
                "'" + command.name + "' takes " + std::to_string(shape->minArgs) +
                (shape->minArgs == shape->maxArgs ? "" : "-" + std::to_string(shape->maxArgs)) +
                " argument(s), got " + std::to_string(count));
        }
        if ((command.name == "wait" || command.name == "wait-real") && !Seconds(command.args[0])) {
            return fail("'" + command.args[0] + "' is not a number of seconds");
        }
        // The optional second argument is a time limit. An unquoted path with a blank is caught
        // here: "wait-until Play Button" fails because Button is not a number.
        const bool timed = command.name == "wait-until" || command.name == "wait-log";
        if (timed && command.args.size() == 2 && !Seconds(command.args[1])) {
            return fail("'" + command.args[1] + "' is not a number of seconds");
        }
        commands.push_back(std::move(command));
    }
    if (error) *error = ScriptResult{};
    return commands;
}

ScriptResult ScriptRunner::RunText(std::string_view text) {
    ScriptResult error;
    // Parse only fills in the error, so it is logged here; failures while running are logged by
    // Fail.
    const auto commands = Parse(text, m_name, &error);
    if (!error.ok) {
        Engine::Log::Error(error.message);
        return error;
    }
    return Run(commands);
}

std::optional<std::string> ScriptRunner::LoadFile(const std::filesystem::path& path,
                                                  std::string* error) {
    std::error_code ec;
    // Checked apart because on Linux a folder can be opened as a stream, and only reading from it
    // fails.
    if (std::filesystem::is_directory(path, ec)) {
        *error = path.string() + ": is a folder, not a script file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        *error = path.string() + ": cannot read the script";
        return std::nullopt;
    }
    ScriptResult syntax;
    // Parsed here only to refuse a script without commands. A script with a syntax error is still
    // returned, and RunText parses it again and reports the line.
    const auto commands = Parse(text.str(), path.string(), &syntax);
    if (syntax.ok && commands.empty()) {
        *error = path.string() + ": the script holds no command";
        return std::nullopt;
    }
    return text.str();
}

ScriptResult ScriptRunner::RunFile(ScriptHost& host, const Engine::LogCapture* log,
                                   const std::filesystem::path& path) {
    ScriptRunner runner(host, log, path.string());
    std::string error;
    const auto text = LoadFile(path, &error);
    if (!text) {
        // There is no line to name here, so the result holds only the message from LoadFile, which
        // does not log it.
        ScriptResult result;
        result.ok = false;
        result.message = error;
        Engine::Log::Error(error);
        return result;
    }
    return runner.RunText(*text);
}

ScriptResult ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& command : commands) {
        ScriptResult result = Execute(command);
        // Handlers cut short by a signal return success and leave the report to this check. A
        // command that failed by itself, or a quit, keeps its own result even if a signal came as
        // well.
        if (const int signal = m_host.StopRequested(); signal != 0 && result.ok && !result.quit) {
            result = Fail(command.line, "the run was stopped by a signal before the script ended");
            result.stopSignal = signal;
        }
        if (!result.ok || result.quit) return result;
    }
    // A script that runs out of commands succeeds without `quit` set, so the caller can tell it
    // from one that ended with the quit command.
    return {};
}

// One frame; false when the host asks to stop after it.
bool ScriptRunner::Step() {
    m_host.StepFrame();
    return m_host.StopRequested() == 0;
}

// Logs as well as building the result, so callers just return it and must not log the message
// again.
ScriptResult ScriptRunner::Fail(int line, const std::string& message) const {
    ScriptResult result;
    result.ok = false;
    result.line = line;
    result.message = m_name + ":" + std::to_string(line) + ": " + message;
    Engine::Log::Error(result.message);
    return result;
}

std::optional<Vector2> ScriptRunner::ResolveTarget(const std::string& target,
                                                   std::string* why) const {
    // Coordinates win over paths: a text that reads as two numbers is not looked up as an object.
    if (auto point = Coordinates(target)) return point;
    const Engine::GameObject* object = Engine::GameObject::Find(target);
    if (!object) {
        *why = "no object at '" + target + "'";
        return std::nullopt;
    }
    return Engine::UiHarness::ScreenPointOf(object);
}

// Each event gets a frame of its own, pushed before the step so that this frame handles it. A
// press and its release thus fall in different frames. The position is kept for a later release
// command, which has no target.
void ScriptRunner::Pointer(int type, Vector2 at) {
    Engine::InputEvent event;
    event.type = static_cast<Engine::InputEventType>(type);
    event.screenPosition = at;
    Engine::InputQueue::Push(event);
    m_pointer = at;
    m_host.StepFrame();
}

// Both waits step at most kMaxWaitFrames frames and end early when the host asks to stop; true
// when the time was reached.
bool ScriptRunner::WaitGame(double seconds) {
    // The 1e-9 absorbs rounding in the summed frame times: ten steps of 0.1 add up to just under 1
    // in doubles, and without the slack a wait of 1 would take an eleventh frame. A wait of 0
    // returns without stepping.
    const double until = Engine::Time::time() + seconds;
    for (int i = 0; i < kMaxWaitFrames; ++i) {
        if (Engine::Time::time() + 1e-9 >= until) return true;
        if (!Step()) return false;
    }
    // The loop tests before each step, so the outcome of the last permitted frame is still to be
    // tested here.
    return Engine::Time::time() + 1e-9 >= until;
}

bool ScriptRunner::WaitReal(double seconds) {
    // Same scheme as WaitGame on the unscaled clock, so it still ends when a time scale of 0 holds
    // game time still.
    const double until = Engine::Time::unscaledTime() + seconds;
    for (int i = 0; i < kMaxWaitFrames; ++i) {
        if (Engine::Time::unscaledTime() + 1e-9 >= until) return true;
        if (!Step()) return false;
    }
    return Engine::Time::unscaledTime() + 1e-9 >= until;
}

bool ScriptRunner::WaitUntilShown(const std::string& path, double seconds) {
    // Real time on the machine's clock: what the game waits for may run on another thread.
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const Engine::GameObject* object = Engine::GameObject::Find(path);
        // Tested before the time limit on each turn, so a limit of 0 still looks once and the
        // frame that used up the time is looked at too. The path is looked up anew each turn
        // because the object may be created or destroyed by the frames in between.
        if (object && object->ActiveInHierarchy() && !object->IsPendingDestroy()) return true;
        if (Clock::now() >= end || !Step()) return false;
    }
}

bool ScriptRunner::WaitForLogLine(const std::string& text, double seconds) {
    // Each wait for a text takes the next line holding it, so waiting twice for a line that a
    // service logs each time it is ready waits for the second time, even when the first came
    // before the first wait began.
    std::size_t& taken = m_logLinesTaken[text];
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Counts over the whole capture and compares with what earlier waits took. With two
        // "ready" lines already logged, the first wait sees 2 > 0 and the second 2 > 1, both
        // returning at once; a third sees 2 > 2 fail and steps frames until another line comes.
        // Counts are kept per text, so waits for different texts do not use up each other's lines.
        if (LinesHolding(m_log, text) > taken) {
            ++taken;
            return true;
        }
        if (Clock::now() >= end || !Step()) return false;
    }
}

// Every command and its handler; Parse checks the argument counts before anything runs.
std::span<const ScriptRunner::Command> ScriptRunner::Commands() {
    // Each row holds the name, the least and most arguments, and the handler. It is static because
    // the returned span and the pointers from FindCommand refer to it. A maximum of 1 also makes
    // Parse join the rest of the line into that argument, and a new argument that must be a number
    // needs its own check in Parse.
    static constexpr Command kCommands[] = {
        {"tap", 1, 1, &ScriptRunner::Tap},
        {"press", 1, 1, &ScriptRunner::Press},
        {"move", 1, 1, &ScriptRunner::Move},
        {"release", 0, 0, &ScriptRunner::Release},
        {"drag", 2, 2, &ScriptRunner::Drag},
        {"wait", 1, 1, &ScriptRunner::Wait},
        {"wait-real", 1, 1, &ScriptRunner::WaitRealCommand},
        {"wait-until", 1, 2, &ScriptRunner::WaitUntil},
        {"wait-log", 1, 2, &ScriptRunner::WaitLog},
        {"show", 1, 1, &ScriptRunner::Show},
        {"frame-times", 1, 1, &ScriptRunner::FrameTimesCommand},
        {"answer-question", 0, 0, &ScriptRunner::AnswerQuestion},
        {"back", 0, 0, &ScriptRunner::Back},
        {"screenshot", 1, 1, &ScriptRunner::Screenshot},
        {"dump-log", 1, 1, &ScriptRunner::DumpLog},
        {"dump-prefs", 1, 1, &ScriptRunner::DumpPrefs},
        {"dump-tree", 1, 1, &ScriptRunner::DumpTreeCommand},
        {"dump-audio", 1, 1, &ScriptRunner::DumpAudio},
        {"quit", 0, 0, &ScriptRunner::Quit},
    };
    return kCommands;
}

const ScriptRunner::Command* ScriptRunner::FindCommand(std::string_view name) {
    // Gives null for an unknown name, which Parse turns into a syntax error.
    for (const Command& command : Commands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

ScriptResult ScriptRunner::Execute(const ScriptCommand& c) {
    // A parsed command carries only its name, so the handler is looked up again. Argument counts
    // are not checked again here.
    const Command* command = FindCommand(c.name);
    if (!command) return Fail(c.line, "unknown command '" + c.name + "'");
    return (this->*command->run)(c);
}

ScriptResult ScriptRunner::PointerAt(const ScriptCommand& c, bool press, bool release) {
    std::string why;
    // Resolved once, so a tap releases where it pressed even if the press moves or removes the
    // object.
    const auto at = ResolveTarget(c.args[0], &why);
    if (!at) return Fail(c.line, why);
    if (!press) {
        Pointer(static_cast<int>(Engine::InputEventType::PointerMove), *at);
        return {};
    }
    Pointer(static_cast<int>(Engine::InputEventType::PointerDown), *at);
    if (release) Pointer(static_cast<int>(Engine::InputEventType::PointerUp), *at);
    return {};
}

ScriptResult ScriptRunner::Tap(const ScriptCommand& c) {
    return PointerAt(c, true, true);
}

ScriptResult ScriptRunner::Press(const ScriptCommand& c) {
    return PointerAt(c, true, false);
}

ScriptResult ScriptRunner::Move(const ScriptCommand& c) {
    return PointerAt(c, false, false);
}

ScriptResult ScriptRunner::Release(const ScriptCommand&) {
    // Releases where the last pointer event was, so "press A", "move B", "release" drops at B.
    Pointer(static_cast<int>(Engine::InputEventType::PointerUp), m_pointer);
    return {};
}

ScriptResult ScriptRunner::Drag(const ScriptCommand& c) {
    std::string why;
    // Both ends are resolved before the press: a missing target fails with the pointer still up,
    // and a target that moves during the drag does not bend its path.
    const auto from = ResolveTarget(c.args[0], &why);
    if (!from) return Fail(c.line, why);
    const auto to = ResolveTarget(c.args[1], &why);
    if (!to) return Fail(c.line, why);
    Pointer(static_cast<int>(Engine::InputEventType::PointerDown), *from);
    // The moves are evenly spaced and the last lands exactly on the target's point: from x 100 to
    // x 300 they fall at 120, 140 and so on up to 300.
    for (int i = 1; i <= kDragSteps && m_host.StopRequested() == 0; ++i) {
        Pointer(static_cast<int>(Engine::InputEventType::PointerMove),
                Vector2::Lerp(*from, *to, static_cast<float>(i) / kDragSteps));
    }
    // Also when stopped: the pointer is never left down.
    Pointer(static_cast<int>(Engine::InputEventType::PointerUp), *to);
    return {};
}

ScriptResult ScriptRunner::Wait(const ScriptCommand& c) {
    // Falling short is only a warning and the script goes on. A stop is left for Run to report.
    // Seconds is dereferenced unchecked because Parse has already accepted the text.
    if (!WaitGame(*Seconds(c.args[0])) && m_host.StopRequested() == 0) {
        Engine::Log::Warning(m_name + ":" + std::to_string(c.line) +
                             ": game time did not reach the wait (time scale 0?)");
    }
    return {};
}

ScriptResult ScriptRunner::WaitRealCommand(const ScriptCommand& c) {
    // Warns and goes on like Wait. On this clock the frame limit is what can run out, when frames
    // pass much faster than real time.
    if (!WaitReal(*Seconds(c.args[0])) && m_host.StopRequested() == 0) {
        Engine::Log::Warning(m_name + ":" + std::to_string(c.line) + ": real time did not " +
                             "reach the wait within " + std::to_string(kMaxWaitFrames) +
                             " frames");
    }
    return {};
}

// wait-until and wait-log wait on the machine's clock for what another thread brings, then
// fail the run.
double ScriptRunner::WaitLimit(const ScriptCommand& c) {
    // Parse has checked the second argument, so it can be dereferenced here.
    return c.args.size() == 2 ? *Seconds(c.args[1]) : kWaitUntilSeconds;
}

ScriptResult ScriptRunner::WaitUntil(const ScriptCommand& c) {
    const double limit = WaitLimit(c);
    // A stop returns success so that Run can turn it into a result carrying the signal, instead of
    // a misleading timeout.
    if (WaitUntilShown(c.args[0], limit) || m_host.StopRequested() != 0) return {};
    std::ostringstream text;
    text << "'" << c.args[0] << "' was not shown within " << limit << " s";
    return Fail(c.line, text.str());
}

ScriptResult ScriptRunner::WaitLog(const ScriptCommand& c) {
    const double limit = WaitLimit(c);
    // As in WaitUntil, a stop is left to Run and only a real timeout fails here.
    if (WaitForLogLine(c.args[0], limit) || m_host.StopRequested() != 0) return {};
    std::ostringstream text;
    text << "no further log line with '" << c.args[0] << "' within " << limit << " s";
    return Fail(c.line, text.str());
}

ScriptResult ScriptRunner::Show(const ScriptCommand& c) {
    Engine::GameObject* object = Engine::GameObject::Find(c.args[0]);
    if (!object) return Fail(c.line, "no object at '" + c.args[0] + "'");
    // Activates the object directly, without the taps that would normally lead to it, and moves it
    // behind its siblings in order. The frame stepped afterwards lets the game run with it active
    // before the next command.
    object->SetActive(true);
    object->transform()->SetAsLastSibling();
    m_host.StepFrame();
    return {};
}

ScriptResult ScriptRunner::FrameTimesCommand(const ScriptCommand& c) {
    if (!FrameMeter::Installed()) {
        return Fail(c.line, "frame-times needs the game started with --frame-times");
    }
    // Taking the span also starts the next one, so these frames are gone from later spans even if
    // writing the file fails.
    const FrameTimes times = FrameMeter::TakeSpan();
    std::ostringstream text;
    text << "frames\t" << times.frames << "\nmedian_ms\t" << times.medianMs << "\np95_ms\t"
         << times.p95Ms << "\nmax_ms\t" << times.maxMs << "\n";
    return WriteOut(c, text.str());
}

// The answer a grown-up would give: taps the answer that shows the product of the question.
ScriptResult ScriptRunner::AnswerQuestion(const ScriptCommand& c) {
    const int line = c.line;
    const Engine::GameObject* box = Engine::GameObject::Find(kQuestionBox);
    if (!box || !box->ActiveInHierarchy()) return Fail(line, "no parental question is shown");
    const Engine::GameObject* question = box->FindChild("questionTxt");
    const auto* text = question ? question->GetComponent<Engine::UI::Text>() : nullptr;
    int a = 0, b = 0;
    // Reads "7 x 8 = " as 7 and 8 and ignores what follows; the answer sought is then the text
    // "56". Both numbers must be read, hence the 2.
    if (!text || std::sscanf(text->text().c_str(), "%d x %d", &a, &b) != 2) {
        return Fail(line, "the parental question reads no 'A x B'");
    }
    const std::string product = std::to_string(a * b);
    for (int i = 0; i < box->ChildCount(); ++i) {
        const Engine::GameObject* answer = box->GetChild(i);
        const auto* shown = answer->GetComponent<Engine::UI::Text>();
        // The shown text must equal the product exactly, so "56 " or "056" would not match.
        if (!answer->Name().starts_with("answerBtns_") || !answer->ActiveInHierarchy() || !shown ||
            shown->text() != product) {
            continue;
        }
        const auto at = Engine::UiHarness::ScreenPointOf(answer);
        if (!at) return Fail(line, "the answer " + product + " has no place on screen");
        Pointer(static_cast<int>(Engine::InputEventType::PointerDown), *at);
        Pointer(static_cast<int>(Engine::InputEventType::PointerUp), *at);
        // Returns without going on through the children, since the tap has just run game code that
        // may have closed the box.
        return {};
    }
    return Fail(line, "no answer shows " + product);
}

ScriptResult ScriptRunner::Back(const ScriptCommand&) {
    Engine::InputEvent event;
    // Back has no position, so it skips Pointer and leaves the remembered pointer position alone.
    event.type = Engine::InputEventType::Back;
    Engine::InputQueue::Push(event);
    m_host.StepFrame();
    return {};
}

ScriptResult ScriptRunner::Screenshot(const ScriptCommand& c) {
    const std::filesystem::path path = c.args[0];
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    bool saved = false;
    std::string error = "no frame was drawn";
    // The request is answered through the callback while the frame below is stepped. If no frame
    // is drawn, the callback has not run, `saved` is still false and the preset reason is
    // reported.
    Engine::UiRenderer::RequestScreenshot(path, [&](bool ok, const std::string& reason) {
        saved = ok;
        error = reason;
    });
    m_host.StepFrame();
    if (!saved) return Fail(c.line, "screenshot failed: " + error);
    return {};
}

ScriptResult ScriptRunner::DumpLog(const ScriptCommand& c) {
    std::string text;
    if (m_log) {
        // Tags are stripped just as LinesHolding does, so a text copied from this dump can be used
        // with wait-log. The level label is not part of what wait-log searches.
        for (const auto& line : m_log->Lines()) {
            text += std::string(LevelName(line.level)) + ": " +
                    Engine::StripRichText(line.text) + "\n";
        }
    }
    return WriteOut(c, text);
}

ScriptResult ScriptRunner::DumpTreeCommand(const ScriptCommand& c) {
    return WriteOut(c, DumpTree());
}

ScriptResult ScriptRunner::DumpAudio(const ScriptCommand& c) {
    // Only the silent device keeps a record; a window with sound plays through SDL_mixer.
    const auto* device =
        dynamic_cast<const Engine::SilentAudioDevice*>(Engine::MediaServices::Audio());
    // The cast also gives null when there is no audio device at all, which fails in the same way.
    if (!device) {
        return Fail(c.line, "dump-audio needs the silent audio device (--headless or --mute)");
    }
    std::string text;
    // One line per clip, tab-separated: its name, its starts and its audible count.
    for (const Engine::ClipSoundings& clip : device->Soundings()) {
        text += clip.clip + "\t" + std::to_string(clip.starts) + "\t" +
                std::to_string(clip.audible) + "\n";
    }
    return WriteOut(c, text);
}

ScriptResult ScriptRunner::DumpPrefs(const ScriptCommand& c) {
    std::string text;
    // One line per entry, the key and the value separated by a tab.
    for (const auto& entry : Engine::PlayerPrefs::Entries()) {
        text += entry.key + "\t" + entry.value + "\n";
    }
    return WriteOut(c, text);
}

ScriptResult ScriptRunner::Quit(const ScriptCommand&) {
    ScriptResult result;
    // The result stays ok, so Run ends the script as a success and skips the commands after it.
    result.quit = true;
    return result;
}

// Writes a dump command's text to the file its first argument names.
ScriptResult ScriptRunner::WriteOut(const ScriptCommand& c, const std::string& text) const {
    // A file that cannot be written fails the script at the command's line, so a missing dump does
    // not pass unnoticed.
    std::string why;
    if (!WriteFile(c.args[0], text, &why)) return Fail(c.line, why);
    return {};
}

}  // namespace ShapePuzzle
