#pragma once
// The texts the game shows, one catalogue a language in text/<language>.json: an object from the
// English text to its translation (English maps each text to itself). Every language must hold
// exactly the English keys, keep their {n} placeholders and leave none empty, and English must
// hold every topic and picture name of the catalogue; the catalogues that pass are copied to
// <out>/text/. Content without a text folder is shown in English only.
// Thread safety: build-time tool, single thread.

#include <filesystem>

#include "tools/content_compiler/content_report.h"
#include "tools/content_compiler/source_catalogue.h"

namespace ContentCompiler {

/// The languages the game is translated into, English first.
inline constexpr const char* kLanguages[] = {"en", "fr", "de", "es", "vi"};

/// Checks the text catalogues against each other and the catalogue's names, and copies them.
void CompileTexts(const std::filesystem::path& contentRoot, const SourceCatalogue& source,
                  const std::filesystem::path& outputRoot, ContentReport& report);

}  // namespace ContentCompiler
