// content_compiler --content DIR --out DIR [--sounds FILE] [--no-sheet]
// Compiles the content sources; prints each problem as "<file>: <rule>" and exits 1 on any.

#include <cstdio>
#include <string>

#include "tools/content_compiler/content_compiler.h"

int main(int argc, char** argv) {
    ContentCompiler::CompileOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag that comes last without its value matches none of the value branches and ends in
        // the usage message with exit code 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--content" && hasValue) {
            // The extra step skips the value, which would otherwise be read as a flag: with
            // --content at i = 1, the value is taken at 2 and the loop goes on at 3.
            options.contentRoot = argv[++i];
        } else if (arg == "--out" && hasValue) {
            options.outputRoot = argv[++i];
        } else if (arg == "--sounds" && hasValue) {
            options.soundsManifest = argv[++i];
        } else if (arg == "--no-sheet") {
            options.contactSheet = false;
        } else {
            std::fprintf(
                stderr,
                "usage: content_compiler --content DIR --out DIR [--sounds FILE] [--no-sheet]\n");
            return 2;
        }
    }
    if (options.contentRoot.empty() || options.outputRoot.empty()) {
        std::fprintf(stderr, "content_compiler: --content and --out are required\n");
        return 2;
    }
    const ContentCompiler::CompileResult result = ContentCompiler::Compile(options);
    // Exit code 1 stands for problems in the content, 2 for a bad command line.
    if (result.report.HasErrors()) {
        std::fprintf(stderr, "content_compiler: the content breaks these rules:\n%s",
                     result.report.Text().c_str());
        return 1;
    }
    return 0;
}
