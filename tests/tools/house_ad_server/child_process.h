#pragma once
// Test helper for the server processes the tests fork: a child ends when the test process
// ends, however it ends (a ctest time-out kills only the test), so no server outlives its test.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace HouseAdTesting {

/// Call in the forked child, before exec, with the pid the test had before forking.
inline void EndWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the line above: then nobody would send the signal.
    if (getppid() != parent) _exit(127);
}

}  // namespace HouseAdTesting
