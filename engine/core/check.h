#pragma once
// Programmer errors are loud: a debug build stops at once with one sentence that says what was
// wrong and how to fix it. A release build writes the sentence as an error line and the caller
// goes on with its fallback. Conditions that can happen in the field (a missing file, a bad
// server answer, no network) are not programmer errors: they keep their log lines and fallbacks.
//   SP_CHECK(cond, message)        debug: stops when cond is false; release: nothing at all.
//   SP_VERIFY(cond, message)       the value of cond; debug stops when it is false, release
//                                  logs the message: `if (!SP_VERIFY(p, "...")) return;`.
//   SP_CHECK_MAIN_THREAD(what)     debug: stops when called off the engine's main thread.
// Thread safety: any thread.

namespace Engine::Detail {
/// Writes "Shape Puzzle stopped: <message> (<file>:<line>)" to stderr and aborts.
[[noreturn]] void StopOnProgrammerError(const char* file, int line, const char* message);
/// Writes the message as an error line; returns false.
bool LogProgrammerError(const char* file, int line, const char* message);
/// Stops when the caller is not on the main thread; `what` names what was touched.
void CheckMainThread(const char* file, int line, const char* what);
}  // namespace Engine::Detail

#ifdef NDEBUG
#define SP_CHECK(cond, message) ((void)0)
#define SP_VERIFY(cond, message) \
    (static_cast<bool>(cond) || ::Engine::Detail::LogProgrammerError(__FILE__, __LINE__, message))
#define SP_CHECK_MAIN_THREAD(what) ((void)0)
#else
#define SP_CHECK(cond, message) \
    (static_cast<bool>(cond)    \
         ? (void)0              \
         : ::Engine::Detail::StopOnProgrammerError(__FILE__, __LINE__, message))
#define SP_VERIFY(cond, message) \
    (static_cast<bool>(cond) ||  \
     (::Engine::Detail::StopOnProgrammerError(__FILE__, __LINE__, message), false))
#define SP_CHECK_MAIN_THREAD(what) ::Engine::Detail::CheckMainThread(__FILE__, __LINE__, what)
#endif
