#pragma once
// Rules the authored catalogue must keep before anything is rendered: parallel frame lists,
// rising missions, sprite names, topic and picture counts, special-picture prerequisites.
// Rules about the drawings themselves (pieces, sizes) are checked while rendering.
// Thread safety: build-time tool, single thread.

#include "tools/content_compiler/content_report.h"
#include "tools/content_compiler/source_catalogue.h"

namespace ContentCompiler {

inline constexpr int kMaxTopicsPerMode = 5;
inline constexpr int kMaxPicturesPerTopic = 15;

/// Checks the catalogue's own rules; each problem names the catalogue file and the rule.
void CheckCatalogue(const SourceCatalogue& catalogue, ContentReport& report);

/// Whether a catalogue file path is relative and stays inside the content folder.
bool IsContentPath(const std::string& file);

/// The file name a sprite is written under: lowercase letters, digits, '-' and '_' kept, others
/// '_'.
std::string SpriteFileStem(const std::string& sprite);

}  // namespace ContentCompiler
