/*
 * Turns raw fuzz bytes into a string or a file on disk, and aborts when a check fails. File and
 * folder sit side by side under one scratch root, made on first use. Each call replaces what the
 * previous one left there.
 */
#include "tests/fuzz/fuzz_input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"

namespace Fuzz {
namespace {

// The scratch folder goes when the process ends, however many inputs it read.
struct Scratch {
    // The process id keeps harnesses running at the same time out of each other's files.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("sp-fuzz-" + std::to_string(::getpid()));
    Scratch() { std::filesystem::create_directories(root); }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

const std::filesystem::path& ScratchRoot() {
    static const Scratch scratch;
    return scratch.root;
}

}  // namespace

std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

const std::filesystem::path& AsFile(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = ScratchRoot() / "input";
    // Truncation drops a longer earlier input's tail: 3 bytes after 10 leave 3. The stream closes
    // on return, before the caller opens the path.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

std::filesystem::path EmptyFolder() {
    const auto folder = ScratchRoot() / "folder";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    return folder;
}

void QuietLog() {
    static const bool once = [] {
        Engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)once;
}

void Check(bool condition, std::string_view what, std::string_view detail) {
    if (condition) return;
    // The views need not end in a null, so each prints by length.
    std::fprintf(stderr, "fuzz check failed: %.*s\n%.*s\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace Fuzz
