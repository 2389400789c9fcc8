#pragma once
// The monkey: N seeded random events on the headless game (taps and drags at random points, on
// what a press can reach and along the aimed drags the game offers, back presses, waits), over
// every screen the events reach. After every event it runs its checks; it stops at the first fault:
//   - a check of kind Now that fails (an error log line, a stored record that does not parse);
//   - a check of kind Settled that still fails after the game has had kSettleSeconds of game
//     time and settleRealSeconds of real time without input to finish what it was doing (a
//     drag lock held, nothing left to tap);
//   - a fatal signal (the handler prints the seed and ends the process with status 1).
// When the game asks to quit (back on the home screen), the monkey checks the records, restarts
// the game on the same data and goes on, as a child who opens the game again.
// The same seed gives the same events; Random of the game is seeded with it too.
// Thread safety: main thread only; one monkey at a time (it owns the fatal-signal handlers while
// it runs).

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace Engine {
class UiHarness;
}

namespace ShapePuzzle {

struct MonkeyCheck {
    enum class Kind {
        Now,      // must hold after every event
        Settled,  // may fail while something is under way; a fault when it does not pass again
    };
    std::string name;
    Kind kind = Kind::Now;
    /// Returns what is wrong, or nothing when the game is fine.
    std::function<std::optional<std::string>()> fault;
};

/// A drag that means something in the game (a piece onto its place), offered to the monkey.
struct MonkeyDrag {
    Engine::Vector2 from;
    Engine::Vector2 to;
    std::string what;  // for the report
};

/// The game's side of the monkey: its checks, the aimed drags it offers now and the screens it
/// shows now (for the report; ShownScreens() when absent).
struct MonkeyProbes {
    std::vector<MonkeyCheck> checks;
    std::vector<std::function<std::vector<MonkeyDrag>()>> aims;
    std::function<std::vector<std::string>()> shown;
};

/// The game the monkey plays: the harness it runs in, and a restart on the same data.
class MonkeyGame {
public:
    virtual ~MonkeyGame() = default;
    /// The harness the game runs in now (a restart replaces it).
    virtual Engine::UiHarness& Harness() = 0;
    /// Ends the game as quitting does (the records are saved) and starts it again.
    virtual void Restart() = 0;
};

struct MonkeyOptions {
    long long events = 0;
    std::uint32_t seed = 1;
    /// Real seconds a Settled check gets as well as its game time: work on other threads (the
    /// analytics check at start-up, the ad server's answers) runs on the real clock, however
    /// fast headless frames go.
    double settleRealSeconds = 10.0;
    /// Options of the run that a replay needs too ("--offline"), for the report.
    std::string replayOptions;
};

struct MonkeyReport {
    bool ok = true;
    long long eventsRun = 0;
    int restarts = 0;                 // times the game quit and was started again
    std::string fault;                // "stuck: drag lock: ..." when not ok
    std::vector<std::string> recent;  // the last events before the fault, oldest first
    std::set<std::string> reached;    // every screen and panel seen shown
};

class Monkey {
public:
    /// Game seconds a Settled check gets to pass again before it is a fault.
    static constexpr double kSettleSeconds = 10.0;

    /// Runs of this many events or more print their progress every tenth of the way.
    static constexpr long long kProgressFrom = 100000;
    /// How many of the last events a report keeps.
    static constexpr std::size_t kRecentEvents = 12;

    Monkey(MonkeyGame& game, MonkeyOptions options, MonkeyProbes probes);

    /// Runs the events, then quits the game (which saves) and checks the Now checks once more.
    MonkeyReport Run();
    /// The report as printed: one line on success, the fault, the replay command and the last
    /// events otherwise.
    static std::string Describe(const MonkeyReport& report, const MonkeyOptions& options);

private:
    void Event();
    int Roll(int below);
    Engine::Vector2 RandomPoint();
    void Tap(Engine::Vector2 at);
    void Drag(Engine::Vector2 from, Engine::Vector2 to, int steps, bool backMidway);
    void Frame();
    std::optional<std::string> Failing(MonkeyCheck::Kind kind) const;
    std::optional<std::string> Settle();
    std::optional<std::string> AfterQuit();
    void Note(std::string event);
    void ReportProgress() const;

    MonkeyGame& m_game;
    MonkeyOptions m_options;
    MonkeyProbes m_probes;
    MonkeyReport m_report;
    std::mt19937 m_random;
};

}  // namespace ShapePuzzle
