#pragma once
// The server's own secret for the keyed hashes of device ids and push tokens: a file of random
// bytes that only the server's user may read. Losing it only means devices count as new.
// Thread safety: any thread; calls share no state.

#include <optional>
#include <string>

namespace Tools {

/// Shortest secret accepted, in bytes.
inline constexpr std::size_t kMinHashSecretBytes = 16;

/// The file's bytes when it holds at least kMinHashSecretBytes, else nothing.
std::optional<std::string> ReadHashSecret(const std::string& path);
/// As ReadHashSecret; a missing file is first made (32 random bytes, mode 0600).
std::optional<std::string> ReadOrMakeHashSecret(const std::string& path);

}  // namespace Tools
