#pragma once
// QOR::Common::FileLib: the three downloads of the in-house ad network (a text, an image, a video
// saved to a file), run as stepped routines on a host behaviour and reported by callbacks, and the
// file operations on the persistent data folder that cache creatives.
// Thread safety: main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace Engine {
class Sprite;
}

namespace QOR::Common {

class FileLib {
public:
    using Progress = std::function<void(float)>;
    using TextDone = std::function<void(bool, std::string)>;
    using ImageDone = std::function<void(bool, std::shared_ptr<Engine::Sprite>)>;
    using VideoDone = std::function<void(bool, std::string)>;

    /// Starts DownloadTextIE on the host.
    static void DownloadText(Engine::Behaviour* host, std::string URL, TextDone onComplete,
                             Progress onProgress = nullptr, std::uint64_t maxBytes = 0);
    /// Starts DownloadTextureIE on the host.
    static void DownloadTexture(Engine::Behaviour* host, std::string imageURL, ImageDone onComplete,
                                Progress onProgress = nullptr, std::uint64_t maxBytes = 0);
    /// Starts DownloadAndSaveVideoIE on the host.
    static void DownloadAndSaveVideo(Engine::Behaviour* host, std::string videoURL,
                                     std::string shortPath, VideoDone onComplete,
                                     Progress onProgress = nullptr, std::uint64_t maxBytes = 0);

    /// GET of a text of at most maxBytes (0: no limit); onComplete(true, body) or, after the
    /// log line "Error: ...", (false, "").
    static Engine::Routine DownloadTextIE(std::string URL, TextDone onComplete, Progress onProgress,
                                          std::uint64_t maxBytes = 0);
    /// GET of a PNG or JPEG of at most maxBytes (0: no limit); onComplete(true, sprite) or
    /// (false, null).
    static Engine::Routine DownloadTextureIE(std::string imageURL, ImageDone onComplete,
                                             Progress onProgress, std::uint64_t maxBytes = 0);
    /// GET of a video of at most maxBytes (0: no limit), streamed to PartialPath(shortPath) and
    /// moved onto the short path (replacing any file) once whole; onComplete(true, full path).
    /// A failed download leaves no partial file.
    static Engine::Routine DownloadAndSaveVideoIE(std::string videoURL, std::string shortPath,
                                                  VideoDone onComplete, Progress onProgress,
                                                  std::uint64_t maxBytes = 0);
    /// Short path of a video while it downloads: the short path and ".part".
    static std::string PartialPath(std::string_view shortPath);

    /// PNG encoding of the sprite's whole texture (empty when it has none).
    static std::vector<std::uint8_t> ConvertSpriteToBytes(const Engine::Sprite& sp);
    /// A sprite of the whole decoded picture, pivot at the lower-left corner; null for bad bytes.
    static std::shared_ptr<Engine::Sprite> ConvertBytesToSprite(
        const std::vector<std::uint8_t>& bytes);
    /// Writes the bytes to the short path, creating or replacing the file.
    static bool SaveFileOnDisk(std::string_view shortPath, const std::vector<std::uint8_t>& bytes);
    /// The file's bytes, or none when it does not exist.
    static std::optional<std::vector<std::uint8_t>> LoadFileOnDisk(std::string_view shortPath);
    /// Whether the file exists.
    static bool CheckFileOnDisk(std::string_view shortPath);
    /// Copies a file; the destination must not exist yet.
    static bool CopyFile(std::string_view sourceShortPath, std::string_view desShortPath);
    /// Deletes a file; a missing file is not an error.
    static bool DeleteFile(std::string_view shortPath);
    /// The persistent data folder, "/", then the short path.
    static std::string ConvertShortPathToFullPath(std::string_view shortPath);
};

}  // namespace QOR::Common
