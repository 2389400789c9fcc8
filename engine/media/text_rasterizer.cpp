/*
 * Finds the default font file by name in a short list of folders, the user's own first, and
 * remembers the answer for each face. A miss is remembered too, so a font installed while the
 * program runs is not picked up until the next start.
 */
#include "engine/media/text_rasterizer.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

namespace Engine {

namespace {

std::vector<std::filesystem::path> FontFolders() {
    std::vector<std::filesystem::path> folders;
    if (const char* home = std::getenv("HOME")) {
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    }
    // Listed ahead of /usr/share/fonts, which contains it, so a font here is found without walking
    // the whole tree.
    folders.emplace_back("/usr/share/fonts/truetype/andika");
    folders.emplace_back("/usr/local/share/fonts");
    folders.emplace_back("/usr/share/fonts");
    return folders;
}

std::optional<std::filesystem::path> FindIn(const std::filesystem::path& folder,
                                            const std::string& fileName) {
    // The error_code overloads make a missing or unreadable folder count as "not found" instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    // A file directly in the folder saves the recursive walk.
    if (std::filesystem::is_regular_file(folder / fileName, ec)) return folder / fileName;
    auto it = std::filesystem::recursive_directory_iterator(
        folder, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == fileName) return it->path();
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> Search(const std::string& fileName) {
    for (const auto& folder : FontFolders()) {
        if (auto found = FindIn(folder, fileName)) return found;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> TextRasterizer::FindDefaultFont(bool bold) {
    // The folders are walked once per face: a full walk of the system fonts is slow.
    static std::once_flag regularOnce, boldOnce;
    static std::optional<std::filesystem::path> regular, boldFace;
    if (bold) {
        std::call_once(boldOnce, [] { boldFace = Search("Andika-Bold.ttf"); });
        return boldFace;
    }
    std::call_once(regularOnce, [] { regular = Search("Andika-Regular.ttf"); });
    return regular;
}

}  // namespace Engine
