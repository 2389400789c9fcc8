/*
 * Carries out the SP_ macros' failures: print and abort, or log and let the caller go on.
 */
#include "engine/core/check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"

namespace Engine::Detail {

void StopOnProgrammerError(const char* file, int line, const char* message) {
    std::fprintf(stderr, "Shape Puzzle stopped: %s (%s:%d)\n", message, file, line);
    // abort need not flush open streams, so the sentence is pushed out first.
    std::fflush(stderr);
    std::abort();
}

bool LogProgrammerError(const char* file, int line, const char* message) {
    Log::Error(std::string(message) + " (" + file + ":" + std::to_string(line) + ")");
    // False becomes the value of the whole SP_VERIFY expression.
    return false;
}

void CheckMainThread(const char* file, int line, const char* what) {
    // Returning first means the message string is built only on failure.
    if (MainThread::IsCurrent()) return;
    const std::string message =
        std::string(what) +
        " was used off the main thread: hand the work to the main thread with "
        "Engine::MainThread::Post(handle, fn), or run it as an Engine::BackgroundTask";
    StopOnProgrammerError(file, line, message.c_str());
}

}  // namespace Engine::Detail
