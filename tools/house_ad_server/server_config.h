#pragma once
// The server's configuration file (--config FILE): one JSON object whose every field is
// checked before the server starts; the first fault found is the error (exit code 2).
// The fields are listed in the README and in --help.
// Thread safety: any thread; calls share no state.

#include <string>

#include "tools/house_ad_server/house_ad_server_options.h"

namespace Tools {

/// The options the file gives, or the error that names the field and what is wrong with it.
ParsedServerArgs ReadServerConfig(const std::string& path);
/// "" when the text is a web origin a browser sends ("https://host[:port]"), else why.
std::string CheckOrigin(const std::string& origin);

}  // namespace Tools
