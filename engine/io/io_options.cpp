/*
 * Walks the arguments once and passes the known switches to the static overrides of the I/O layer;
 * unknown ones are skipped without a message.
 */
#include "engine/io/io_options.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/network_reachability.h"
#include "engine/io/url_opener.h"

namespace Engine {

bool IoOptions::ApplyCommandLine(int argc, const char* const* argv) {
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--offline") {
            NetworkReachability::SetOverride(Reachability::NotReachable);
        } else if (arg == "--headless") {
            UrlOpener::SetRecording(true);
        } else if (arg == "--data-dir") {
            // An empty folder is refused because SetOverride would take it as clearing the
            // override; the remaining switches are still applied.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                Log::Error("--data-dir needs a folder");
                ok = false;
                continue;
            }
            DataFolder::SetOverride(argv[++i]);
        }
    }
    return ok;
}

}  // namespace Engine
