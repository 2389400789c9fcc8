#pragma once
// Renders one picture: the board sprite, the finished "<sprite>_full" image, each piece cropped to
// its ink with its place, and (Hidden Shape) the preview; checks the pieces against the mode.
// Thread safety: build-time tool, single thread.

#include <filesystem>
#include <optional>

#include "tools/content_compiler/compiled_content.h"
#include "tools/content_compiler/content_report.h"
#include "tools/content_compiler/source_catalogue.h"

namespace ContentCompiler {

inline constexpr int kMinPieceSize = 120;

struct PictureJob {
    std::filesystem::path contentRoot;
    std::filesystem::path outputRoot;
    PictureMode mode = PictureMode::Sbs;
};

/// Compiles one picture; empty when its sources break a rule (the report says which).
std::optional<CompiledPicture> CompilePicture(const PictureJob& job, const SourcePicture& source,
                                              ContentReport& report);

/// Renders a stand-alone SVG (frame, background, topic or UI art) to a PNG under the subfolder.
std::optional<CompiledSprite> CompileArt(const std::filesystem::path& contentRoot,
                                         const std::filesystem::path& outputRoot,
                                         const std::string& subfolder, const SourceArt& source,
                                         const char* catalogueFile, ContentReport& report);

}  // namespace ContentCompiler
