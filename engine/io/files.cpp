/*
 * Reads, writes, copies and deletes files under the data folder. The calls that take a short path
 * first turn it into a full one through FullPath, which refuses paths that leave the folder.
 * Writes and copies share one order of steps: fill a uniquely named temporary file beside the
 * target, fsync it, rename it over the target, then fsync the folder. The temporary name carries
 * the writer's process id, and RemoveUnfinishedSaves reads it back to tell abandoned files from
 * those of a live process.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/data_folder.h"

namespace Engine {
namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

// The check works on the text of the path, without touching the disk. Normalising first lets
// "a/../b" pass as "b", while "a/../../b" becomes "../b" and is refused, and "a/.." becomes "."
// and is refused because it names the folder itself. A NUL is refused because the system calls
// would cut the name off there.
bool IsInsideFolder(std::string_view shortPath) {
    if (shortPath.empty() || shortPath.find('\0') != std::string_view::npos) return false;
    const std::filesystem::path path(shortPath);
    if (path.has_root_path()) return false;
    const std::filesystem::path normal = path.lexically_normal();
    if (normal.empty() || normal == ".") return false;
    return *normal.begin() != "..";
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    // write may take only part of the bytes, so each round goes on from where the last one
    // stopped; an interrupted call is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder entry itself reaches the disk.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure is not reported: the rename has already happened, and the new file is in place for
    // readers.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

constexpr std::string_view kTempMark = ".tmp-";

// The temporary file sits in the target's own folder because rename cannot cross file systems. The
// process id keeps processes apart and the counter keeps threads and repeated saves apart.
// TempWriter parses this format, so the two must change together.
std::filesystem::path TempPathFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    const std::string suffix = std::string(kTempMark) + std::to_string(::getpid()) + "-" +
                               std::to_string(counter.fetch_add(1));
    return path.parent_path() / (path.filename().string() + suffix);
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that writes the temporary file with this name ("NAME.tmp-PID-N"), if it is one.
std::optional<long> TempWriter(const std::string& name) {
    // The last mark counts, as the file's own name may contain one too. For "save.json.tmp-1234-7"
    // the mark is at 9, the tail is "1234-7", the dash is at 4 and the result is 1234.
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos || mark == 0) return std::nullopt;
    const std::string_view tail = std::string_view(name).substr(mark + kTempMark.size());
    const std::size_t dash = tail.find('-');
    // At most nine digits are accepted, so stol below cannot overflow even where long has 32 bits.
    if (dash == std::string_view::npos || !AllDigits(tail.substr(0, dash)) ||
        !AllDigits(tail.substr(dash + 1)) || dash > 9) {
        return std::nullopt;
    }
    return std::stol(std::string(tail.substr(0, dash)));
}

bool ProcessRuns(long pid) {
    // Signal 0 delivers nothing and only tests whether the process can be signalled. EPERM means
    // it exists but belongs to another user, so it counts as running and its files are kept.
    return pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary answer, for instance on a first run, so only other errors
        // are logged.
        if (errno != ENOENT) Log::Error("Cannot read " + path.string() + ": " + ErrnoText());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A folder ends up here: it can be opened for reading, but read then fails with EISDIR.
        if (n < 0) {
            Log::Error("Cannot read " + path.string() + ": " + ErrnoText());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

// Copies source onto dest through a synced temporary file and a rename, a buffer at a time, so
// a large file (a video) is never held in memory and dest is always whole.
bool CopyAtomically(const std::filesystem::path& source, const std::filesystem::path& dest) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        Log::Error("Cannot copy " + source.string() + ": " + ErrnoText());
        return false;
    }
    const std::filesystem::path temp = TempPathFor(dest);
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        Log::Error("Cannot write " + dest.string() + ": " + ErrnoText());
        ::close(in);
        return false;
    }
    std::uint8_t buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero is the end of the source, the only good way out of the loop; a negative count
            // is a read error.
            ok = n == 0;
            break;
        }
        if (!WriteAll(out, {buffer, static_cast<std::size_t>(n)})) {
            ok = false;
            break;
        }
    }
    // The contents must reach the disk before the rename; otherwise a power cut could leave the
    // final name on a file with missing data.
    ok = ok && ::fsync(out) == 0;
    // The text is taken now because the close calls may overwrite errno. It is used only when ok
    // is false; a failed rename reports its own errno.
    const std::string why = ErrnoText();
    ::close(in);
    ::close(out);
    if (!ok || ::rename(temp.c_str(), dest.c_str()) != 0) {
        Log::Error("Cannot copy " + source.string() + " to " + dest.string() + ": " +
                   (ok ? ErrnoText() : why));
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(dest.parent_path());
    return true;
}

}  // namespace

std::optional<std::filesystem::path> Files::FullPath(std::string_view shortPath) {
    if (!IsInsideFolder(shortPath)) {
        Log::Error("Refused file path outside the data folder: \"" + std::string(shortPath) + "\"");
        return std::nullopt;
    }
    return DataFolder::Path() / std::filesystem::path(shortPath);
}

bool Files::WriteAtomically(const std::filesystem::path& path,
                            std::span<const std::uint8_t> bytes) {
    std::error_code error;
    // The error is not checked here: if the folder is still missing, the open below fails and logs
    // the reason.
    std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path temp = TempPathFor(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot write " + path.string() + ": " + ErrnoText());
        return false;
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const std::string writeError = written ? "" : ErrnoText();
    ::close(fd);
    // The rename is tried only after a full write and sync, so on any earlier failure the old file
    // stays untouched and just the temporary one is removed.
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("Cannot write " + path.string() + ": " + (written ? ErrnoText() : writeError));
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

int Files::RemoveUnfinishedSaves() {
    const std::filesystem::path folder = DataFolder::Path();
    std::error_code error;
    int removed = 0;
    auto entry = std::filesystem::recursive_directory_iterator(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
        // Errors on one entry are kept apart from the walk's own error, so an unreadable entry is
        // skipped while the loop goes on.
        std::error_code entryError;
        if (!entry->is_regular_file(entryError)) continue;
        const auto writer = TempWriter(entry->path().filename().string());
        // Files whose names do not fit the temporary pattern are left alone, as are those of
        // running processes, which may be about to rename them.
        if (!writer || ProcessRuns(*writer)) continue;
        if (std::filesystem::remove(entry->path(), entryError)) ++removed;
    }
    if (removed > 0) {
        Log::Info("Files: removed " + std::to_string(removed) +
                  " unfinished saves left by an earlier run in " + folder.string());
    }
    return removed;
}

bool Files::Save(std::string_view shortPath, std::span<const std::uint8_t> bytes) {
    const auto path = FullPath(shortPath);
    if (!path) return false;
    return WriteAtomically(*path, bytes);
}

bool Files::Save(std::string_view shortPath, std::string_view text) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    return Save(shortPath, std::span<const std::uint8_t>(data, text.size()));
}

std::optional<std::vector<std::uint8_t>> Files::Load(std::string_view shortPath) {
    const auto path = FullPath(shortPath);
    if (!path) return std::nullopt;
    return ReadFile(*path);
}

std::optional<std::string> Files::LoadText(std::string_view shortPath) {
    auto bytes = Load(shortPath);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::Exists(std::string_view shortPath) {
    const auto path = FullPath(shortPath);
    if (!path) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(*path, error);
}

bool Files::Copy(std::string_view sourceShortPath, std::string_view destShortPath) {
    const auto source = FullPath(sourceShortPath);
    const auto dest = FullPath(destShortPath);
    if (!source || !dest) return false;
    std::error_code error;
    // Anything at the destination blocks the copy, a folder included, whereas the source must be a
    // regular file.
    if (std::filesystem::exists(*dest, error)) {
        Log::Error("Cannot copy onto existing file " + dest->string());
        return false;
    }
    if (!std::filesystem::is_regular_file(*source, error)) {
        Log::Error("Cannot copy missing file " + source->string());
        return false;
    }
    std::filesystem::create_directories(dest->parent_path(), error);
    return CopyAtomically(*source, *dest);
}

bool Files::CopyReplacing(std::string_view sourceShortPath, std::string_view destShortPath) {
    const auto source = FullPath(sourceShortPath);
    const auto dest = FullPath(destShortPath);
    if (!source || !dest) return false;
    std::error_code error;
    // The folder has to exist before CopyAtomically starts, since the temporary file is opened
    // inside it.
    std::filesystem::create_directories(dest->parent_path(), error);
    return CopyAtomically(*source, *dest);
}

bool Files::Delete(std::string_view shortPath) {
    const auto path = FullPath(shortPath);
    if (!path) return false;
    // ENOENT counts as success because the file is gone either way, so deleting twice is harmless.
    if (::unlink(path->c_str()) == 0 || errno == ENOENT) return true;
    Log::Error("Cannot delete " + path->string() + ": " + ErrnoText());
    return false;
}

}  // namespace Engine
