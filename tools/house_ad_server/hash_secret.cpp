/*
 * Loads the server's secret from disk and creates it on first use. Both paths end in the same
 * read, so a new file passes the same length check as an old one.
 */
#include "tools/house_ad_server/hash_secret.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Tools {

std::optional<std::string> ReadHashSecret(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (bytes.str().size() < kMinHashSecretBytes) return std::nullopt;
    return bytes.str();
}

std::optional<std::string> ReadOrMakeHashSecret(const std::string& path) {
    std::error_code ec;
    // An existing file is never replaced, even one too short: the call then returns nothing.
    if (!std::filesystem::exists(path, ec)) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
        // O_EXCL: two servers starting at once do not write two different secrets.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            const bool written = ::write(fd, bytes, sizeof bytes) == sizeof bytes;
            ::close(fd);
            // Left in place, a partial file would block later starts, or with 16 to 31 bytes pass
            // as a shorter secret.
            if (!written) std::filesystem::remove(path, ec);
        }
    }
    return ReadHashSecret(path);
}

}  // namespace Tools
