#pragma once
// The content build: reads content/catalogue, checks it, renders every sprite, and writes the
// runtime catalogue (catalogue.json) and contact_sheet.png into the output folder. With any
// problem the catalogue is not written, so the build step fails and runs again next time.
// Thread safety: build-time tool, single thread.

#include <filesystem>

#include "tools/content_compiler/compiled_content.h"
#include "tools/content_compiler/content_report.h"

namespace ContentCompiler {

struct CompileOptions {
    std::filesystem::path contentRoot;     // the content/ source folder
    std::filesystem::path outputRoot;      // where sprites, the catalogue and the sheet go
    std::filesystem::path soundsManifest;  // sounds.json of the synthesiser; empty for none
    bool contactSheet = true;              // whether to draw contact_sheet.png
};

struct CompileResult {
    ContentReport report;
    CompiledContent content;
};

/// Name of the runtime catalogue file in the output folder.
inline constexpr const char* kCatalogueFile = "catalogue.json";
/// Name of the contact sheet in the output folder.
inline constexpr const char* kContactSheetFile = "contact_sheet.png";

/// Runs the whole content build.
CompileResult Compile(const CompileOptions& options);

}  // namespace ContentCompiler
