/*
 * Keeps the first SIGTERM or SIGINT in one process-wide flag that nothing resets, so a SIGINT
 * arriving after a SIGTERM leaves SIGTERM recorded.
 */
#include "app/stop_signals.h"

#include <csignal>

namespace ShapePuzzle {
namespace {

volatile std::sig_atomic_t g_received = 0;

extern "C" void OnStopSignal(int signal) {
    if (g_received == 0) g_received = signal;
}

}  // namespace

void StopSignals::Install() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets interrupted calls such as a blocking read resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopSignals::Received() {
    return g_received;
}

const char* StopSignals::Name(int signal) {
    if (signal == SIGTERM) return "SIGTERM";
    if (signal == SIGINT) return "SIGINT";
    return "a stop signal";
}

}  // namespace ShapePuzzle
