#pragma once
// Reports a callback that threw (events, listener lists) as an error line, so the headers that
// run callbacks need not include the log.
// Thread safety: any thread.

namespace Engine::Detail {
/// Writes "<what> threw: <message>" (or "<what> threw an unknown exception" for a null message).
void LogHandlerThrew(const char* what, const char* message);
}  // namespace Engine::Detail
