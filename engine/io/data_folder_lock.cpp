#include "engine/io/data_folder_lock.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace Engine {
namespace {

#ifndef __EMSCRIPTEN__
constexpr const char* kLockName = "shape-puzzle.lock";

struct Held {
    int fd = -1;
    std::filesystem::path folder;
};

// The lock this process holds on its data folder, until it exits.
Held& Current() {
    static Held held;
    return held;
}

std::optional<long> ReadPid(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return std::nullopt;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (end == text || pid <= 0) return std::nullopt;
    return pid;
}

#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// In a browser the page takes the lock before the game starts (a Web Lock named after the
// game, held for the life of the tab): a second tab learns there that the first one holds it.
bool DataFolderLock::Acquire(const std::filesystem::path&, std::optional<long>*) {
    return EM_ASM_INT({ return Module.spStorage && Module.spStorage.ownsData ? 1 : 0; }) != 0;
}

void DataFolderLock::Release() {}
#else
bool DataFolderLock::Acquire(const std::filesystem::path& folder, std::optional<long>* holder) {
    Held& held = Current();
    if (held.fd >= 0 && held.folder == folder) return true;
    Release();
    const std::filesystem::path path = folder / kLockName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Warning("Data folder: cannot make the lock file " + path.string() + ": " +
                     std::strerror(errno));
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (holder) *holder = ReadPid(fd);
        ::close(fd);
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Written before trimming, so a reader never finds the file empty.
    if (::pwrite(fd, pid.data(), pid.size(), 0) < 0 ||
        ::ftruncate(fd, static_cast<off_t>(pid.size())) != 0) {
        Log::Warning("Data folder: cannot write the process id into " + path.string());
    }
    held.fd = fd;
    held.folder = folder;
    return true;
}

void DataFolderLock::Release() {
    Held& held = Current();
    if (held.fd >= 0) ::close(held.fd);
    held.fd = -1;
    held.folder.clear();
}
#endif

}  // namespace Engine
