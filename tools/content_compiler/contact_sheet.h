#pragma once
// A contact sheet: every finished picture, board sprite, preview and frame, then the topic
// pictures, backgrounds and UI sprites, as labelled thumbnails on one PNG to look over the art.
// Thread safety: build-time tool, single thread.

#include <filesystem>

#include "tools/content_compiler/compiled_content.h"

namespace ContentCompiler {

/// Draws the sheet from the PNGs already written under outputRoot; false if it cannot be written.
bool WriteContactSheet(const CompiledContent& content, const std::filesystem::path& outputRoot,
                       const std::filesystem::path& sheetPath);

}  // namespace ContentCompiler
