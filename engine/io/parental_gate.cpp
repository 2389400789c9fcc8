#include "engine/io/parental_gate.h"

#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/io/url_opener.h"

namespace Engine {
namespace {

struct GateState {
    ParentalGate::Check check;
    bool asking = false;
};

// One per process: one grown-up question is up at a time.
GateState& TheGateState() {
    static GateState state;
    return state;
}

void Tell(const std::function<void(bool)>& done, bool opened) {
    if (done) done(opened);
}

}  // namespace

void ParentalGate::SetCheck(Check check) {
    TheGateState().check = std::move(check);
}

bool ParentalGate::HasCheck() {
    return static_cast<bool>(TheGateState().check);
}

bool ParentalGate::IsAsking() {
    return TheGateState().asking;
}

void ParentalGate::OpenUrl(std::string url, std::function<void(bool opened)> done) {
    GateState& state = TheGateState();
    if (!state.check) {
        Log::Error("Parental gate: no grown-up check is installed, so " + url + " stays closed");
        return Tell(done, false);
    }
    if (state.asking) {
        Log::Warning("Parental gate: a grown-up is already being asked; " + url + " stays closed");
        return Tell(done, false);
    }
    if (!UrlOpener::IsOpenable(url)) {
        Log::Error("Parental gate: refused " + url +
                   ": only http and https addresses leave the game");
        return Tell(done, false);
    }
    state.asking = true;
    // The check may answer at once or frames later, and only its first answer counts.
    auto answered = std::make_shared<bool>(false);
    Check check = state.check;  // the check may replace itself while it runs
    check([answered, url = std::move(url), done = std::move(done)](bool passed) {
        if (*answered) return;
        *answered = true;
        TheGateState().asking = false;
        if (!passed) {
            Log::Info("Parental gate: not passed; " + url + " stays closed");
            return Tell(done, false);
        }
        Tell(done, UrlOpener::Open(url));
    });
}

}  // namespace Engine
