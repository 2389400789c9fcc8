#pragma once
// Whether the installed video decoder can show a file: it opens the file and decodes its first
// frame. Decoders that open in their own time (the browser's) are asked again each frame by a
// routine on the caller's component, so the answer may come in a later frame.
// Thread safety: main thread only.

#include <filesystem>
#include <functional>
#include <string>

namespace Engine {

class Behaviour;

/// Calls `done` with "" when the file plays, else with why not; at once when the decoder can
/// tell at once, else from a routine hosted by `host` (never, when the host goes first). Without
/// an installed decoder (some tools and tests) the file is taken as it is.
void CheckVideoFile(Behaviour& host, const std::filesystem::path& path,
                    std::function<void(std::string problem)> done);

}  // namespace Engine
