#pragma once
// ParentalGate: the one way out of the game to an outside address (an ad's install page, a
// cross-promoted game, our privacy and terms pages). OpenUrl first asks the check the game
// installs (a question only a grown-up can answer, drawn over everything, ads included) and
// opens the address through UrlOpener only when the check passes. Its `done` runs once with true
// only when the address really opened, so callers count a click only then; a wrong or abandoned
// answer, a refused address or a second request while one is asked give false and change
// nothing. With no check installed nothing opens: a child's game never leaves without one.
// Thread safety: main thread only.
#include <functional>
#include <string>

namespace Engine {

class ParentalGate {
public:
    /// Told once whether the grown-up passed.
    using Decided = std::function<void(bool passed)>;
    /// Asks the grown-up; calls `decided` once, later or at once.
    using Check = std::function<void(Decided decided)>;

    /// Installs the check (replacing any other; an empty one removes it).
    static void SetCheck(Check check);
    /// Whether a check is installed.
    static bool HasCheck();
    /// Asks the check, then opens `url` if it passed; `done(opened)` runs once when present.
    static void OpenUrl(std::string url, std::function<void(bool opened)> done = nullptr);
    /// Whether a request is waiting for its answer.
    static bool IsAsking();
};

}  // namespace Engine
