#pragma once
// Reading and writing the small text files of the stand-ins (settings, kept tokens).
// Thread safety: any thread; concurrent writers of one path must be serialised by the caller.

#include <filesystem>
#include <optional>
#include <string>

namespace Services {

/// The file's bytes, or nothing when it is missing or unreadable.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
/// Writes the text to a temporary file beside path and renames it over path, so a crash never
/// leaves half a file. False when it could not be written.
bool WriteTextFileAtomically(const std::filesystem::path& path, const std::string& text);

}  // namespace Services
