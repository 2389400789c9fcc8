#pragma once
// Writes the runtime catalogue: one JSON file with every topic, picture, piece, frame, mission,
// background, UI sprite and sound the game loads (file names and sizes, never pixels).
// Thread safety: build-time tool, single thread.

#include <filesystem>
#include <string>

#include "tools/content_compiler/compiled_content.h"

namespace ContentCompiler {

/// The runtime catalogue as JSON text; soundsJson (an object, may be "{}") is stored under
/// "sounds".
std::string CatalogueJson(const CompiledContent& content, const std::string& soundsJson);

/// Writes the text through a temporary file and a rename, so a reader never sees half a file.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text);

}  // namespace ContentCompiler
