#pragma once
// Shared pieces of the fuzz harnesses: the input as text or as a file, a check that stops the
// run with a sentence, and a quiet log (the readers log every bad input; the console would cost
// most of each run's time).
// Thread safety: main thread only, like the harnesses.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Fuzz {

/// The input bytes as a text.
std::string Text(const std::uint8_t* data, std::size_t size);
/// Writes the input to this process's scratch file (the same path on every call) and returns it.
const std::filesystem::path& AsFile(const std::uint8_t* data, std::size_t size);
/// A scratch folder of this process, removed and made again empty on every call.
std::filesystem::path EmptyFolder();
/// Switches the engine's console log off, once.
void QuietLog();
/// Stops the run (abort, which the fuzzer and the replay both report) when the condition fails.
void Check(bool condition, std::string_view what, std::string_view detail = {});

}  // namespace Fuzz
