#pragma once
// Hidden Shape flows through the real executable. Which three pieces each board hides is drawn at
// random, so a script can drag them only once a run has shown the draw in its log. The run is
// seeded, so the same script draws the same pieces again: each run plays up to the first board
// whose draw it does not know yet and learns it, and the run that knows the draw of every board
// it completes (and draws them again) plays the whole flow.
#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/flow_run.h"

namespace ShapePuzzle::Test {

/// Board name -> its three hidden pieces, in draw order.
using Draws = std::map<std::string, std::vector<std::string>>;

/// The draws of a log ("InGameContent1: hidden pieces of House: a, b, c"), the last per board.
inline Draws HiddenDraws(const std::string& log) {
    const std::string marker = "InGameContent1: hidden pieces of ";
    Draws draws;
    for (auto at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const auto colon = log.find(": ", at + marker.size());
        const std::string board = log.substr(at + marker.size(), colon - at - marker.size());
        std::istringstream names(log.substr(colon + 2, log.find('\n', colon) - colon - 2));
        std::vector<std::string>& pieces = draws[board];
        pieces.clear();
        for (std::string name; std::getline(names, name, ',');) {
            pieces.push_back(name.substr(name.find_first_not_of(' ')));
        }
    }
    return draws;
}

/// What a script builder knows of the draws while it writes one run's script.
class HiddenShapeFlow {
public:
    explicit HiddenShapeFlow(const Draws& draws) : m_draws(draws) {}
    /// False once a board's draw was unknown: the script should open nothing more.
    bool Playing() const { return m_playing; }
    /// The boards completed with a known draw; only their draws must repeat (a board opened and
    /// left may draw anything).
    const std::vector<std::string>& Completed() const { return m_completed; }
    /// Completes a board the flow has just opened, when its draw is known, by drags or by taps.
    void Complete(Flow& flow, const std::string& board, bool byTaps = false) {
        if (!m_playing) return;
        const auto draw = m_draws.find(board);
        if (draw == m_draws.end()) {
            m_playing = false;
            return;
        }
        m_completed.push_back(board);
        if (byTaps) {
            flow.TapComplete(board, draw->second);
        } else {
            flow.Complete(board, draw->second);
        }
    }

private:
    const Draws& m_draws;
    bool m_playing = true;
    std::vector<std::string> m_completed;
};

/// The run that played the whole flow, on the data folder `data` of the fixture's folder.
struct LearntRun {
    Flow flow;
    Outcome outcome;
    Draws draws;
    std::string data;
};

/// Runs the flow `build(flow, hidden)` writes, each run on a fresh install with `args`, until
/// a run knows every draw it meets; a run that fails is returned as it is. Empty when the draws
/// never repeated (five runs).
template <typename Build>
std::optional<LearntRun> RunLearningDraws(const std::filesystem::path& folder,
                                          const std::string& name, const std::string& env,
                                          Build build,
                                          const std::string& args = "--size 480x270 --seed 7") {
    Draws draws;
    for (int attempt = 0; attempt < 5; ++attempt) {
        Flow flow(folder, name + "-" + std::to_string(attempt));
        HiddenShapeFlow hidden(draws);
        build(flow, hidden);
        const std::string data = name + "-data" + std::to_string(attempt);
        Outcome outcome = flow.Run(data, env, args);
        const Draws drawn = HiddenDraws(flow.Log());
        const bool repeated = std::all_of(
            hidden.Completed().begin(), hidden.Completed().end(), [&](const std::string& board) {
                const auto again = drawn.find(board);
                return again != drawn.end() && again->second == draws.at(board);
            });
        if (outcome.status != 0 || (hidden.Playing() && repeated)) {
            return LearntRun{flow, outcome, draws, data};
        }
        draws = drawn;  // one more draw learnt (or a loaded machine drew otherwise: again)
    }
    return std::nullopt;
}

}  // namespace ShapePuzzle::Test
