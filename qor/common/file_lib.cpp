#include "qor/common/file_lib.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/files.h"
#include "engine/io/web_request.h"
#include "engine/media/image.h"
#include "engine/media/texture.h"
#include "engine/ui/sprite.h"

namespace QOR::Common {
namespace {

using Engine::WebRequest;
using Engine::WebRequestResult;

// Whether to keep waiting for the request, reporting its progress first. The first look comes
// one frame after sending, so a request that completes within its first frame reports no
// progress, and progress is never reported once the request is done. Each routine runs this loop
// itself rather than in a child routine: a child would outlive its parent when the parent is
// stopped by its handle, and go on reading the parent's request after it was freed.
bool StillTransferring(const WebRequest& request, const FileLib::Progress& onProgress) {
    if (request.IsDone()) return false;
    if (onProgress) onProgress(request.DownloadProgress());
    return true;
}

// Covers only failures of the connection or the protocol. A body that arrives but cannot be
// decoded is not caught here, which is why DownloadTextureIE also tests its texture for null.
bool IsTransportFailure(const WebRequest& request) {
    return request.Result() == WebRequestResult::ConnectionError ||
           request.Result() == WebRequestResult::ProtocolError;
}

void LogFailure(const WebRequest& request) {
    Engine::Log::Error("Error: " + request.Error());
}

// The whole texture, pivot at the lower-left corner, 100 pixels per unit.
std::shared_ptr<Engine::Sprite> WholeTextureSprite(std::shared_ptr<Engine::Texture> texture) {
    // The size has to be read before the texture is moved into Create, since the pointer is empty
    // afterwards. A 256 by 128 texture gives the region (0, 0, 256, 128), or 2.56 by 1.28 units.
    Engine::Rect region(0, 0, static_cast<float>(texture->Width()),
                        static_cast<float>(texture->Height()));
    return Engine::Sprite::Create(std::move(texture), region, Engine::Vector2{0, 0});
}

// The span only points into the vector, so it must not be kept longer than bytes or across a
// change of its size.
std::span<const std::uint8_t> AsBytes(const std::vector<std::uint8_t>& bytes) {
    return {bytes.data(), bytes.size()};
}

bool MakeParentFolder(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (!error) return true;
    Engine::Log::Error("Error: cannot make the folder " + file.parent_path().string() + ": " +
                       error.message());
    return false;
}

}  // namespace

void FileLib::DownloadText(Engine::Behaviour* host, std::string URL, TextDone onComplete,
                           Progress onProgress, std::uint64_t maxBytes) {
    if (!host) return;
    host->StartRoutine(
        DownloadTextIE(std::move(URL), std::move(onComplete), std::move(onProgress), maxBytes));
}

void FileLib::DownloadTexture(Engine::Behaviour* host, std::string imageURL, ImageDone onComplete,
                              Progress onProgress, std::uint64_t maxBytes) {
    if (!host) return;
    host->StartRoutine(DownloadTextureIE(std::move(imageURL), std::move(onComplete),
                                         std::move(onProgress), maxBytes));
}

void FileLib::DownloadAndSaveVideo(Engine::Behaviour* host, std::string videoURL,
                                   std::string shortPath, VideoDone onComplete, Progress onProgress,
                                   std::uint64_t maxBytes) {
    if (!host) return;
    host->StartRoutine(DownloadAndSaveVideoIE(std::move(videoURL), std::move(shortPath),
                                              std::move(onComplete), std::move(onProgress),
                                              maxBytes));
}

Engine::Routine FileLib::DownloadTextIE(std::string URL, TextDone onComplete, Progress onProgress,
                                        std::uint64_t maxBytes) {
    auto request = WebRequest::Get(std::move(URL));
    request->SetMaxBytes(maxBytes);
    request->Send();
    do {
        co_await Engine::NextFrame{};
    } while (StillTransferring(*request, onProgress));
    if (request->Result() != WebRequestResult::Success) {
        LogFailure(*request);
        if (onComplete) onComplete(false, {});
        co_return;
    }
    if (onComplete) onComplete(true, std::string(request->Text()));
}

Engine::Routine FileLib::DownloadTextureIE(std::string imageURL, ImageDone onComplete,
                                           Progress onProgress, std::uint64_t maxBytes) {
    auto request = WebRequest::GetTexture(std::move(imageURL));
    request->SetMaxBytes(maxBytes);
    request->Send();
    do {
        co_await Engine::NextFrame{};
    } while (StillTransferring(*request, onProgress));
    // A body that could not be decoded is a failure too: there is no picture to hand on.
    std::shared_ptr<Engine::Texture> texture = request->DownloadedTexture();
    if (IsTransportFailure(*request) || !texture) {
        LogFailure(*request);
        if (onComplete) onComplete(false, nullptr);
        co_return;
    }
    if (!onComplete) co_return;
    onComplete(true, WholeTextureSprite(std::move(texture)));
}

// The body goes to a partial file beside the target as it arrives, so a large video is never
// held in memory, and only a whole one replaces the file a player may be reading.
Engine::Routine FileLib::DownloadAndSaveVideoIE(std::string videoURL, std::string shortPath,
                                                VideoDone onComplete, Progress onProgress,
                                                std::uint64_t maxBytes) {
    const auto target = Engine::Files::FullPath(shortPath);
    const auto partial = Engine::Files::FullPath(PartialPath(shortPath));
    if (!target || !partial || !MakeParentFolder(*partial)) {
        if (onComplete) onComplete(false, {});
        co_return;
    }
    auto request = WebRequest::Get(std::move(videoURL));
    request->SetMaxBytes(maxBytes);
    request->SetBodyFile(*partial);
    request->Send();
    do {
        co_await Engine::NextFrame{};
    } while (StillTransferring(*request, onProgress));
    if (IsTransportFailure(*request)) {
        LogFailure(*request);
        if (onComplete) onComplete(false, {});
        co_return;
    }
    std::error_code error;
    std::filesystem::rename(*partial, *target, error);
    if (error) {
        Engine::Log::Error("Error: cannot move " + partial->string() + " to " + target->string() +
                           ": " + error.message());
        std::filesystem::remove(*partial, error);
        if (onComplete) onComplete(false, {});
        co_return;
    }
    if (onComplete) onComplete(true, ConvertShortPathToFullPath(shortPath));
}

std::string FileLib::PartialPath(std::string_view shortPath) {
    return std::string(shortPath) + ".part";
}

std::vector<std::uint8_t> FileLib::ConvertSpriteToBytes(const Engine::Sprite& sp) {
    const Engine::Texture* texture = sp.texture();
    if (!texture) return {};
    // A sprite cut from a larger sheet yields the entire sheet, and its region and pivot are not
    // stored; ConvertBytesToSprite would return a sprite of the full picture.
    return Engine::ImageCodec::EncodePng(texture->ToImage());
}

std::shared_ptr<Engine::Sprite> FileLib::ConvertBytesToSprite(
    const std::vector<std::uint8_t>& bytes) {
    // Filled in by Decode, and used only for the log line when no image comes back.
    std::string error;
    std::optional<Engine::Image> image = Engine::ImageCodec::Decode(AsBytes(bytes), &error);
    if (!image) {
        Engine::Log::Error("Error: " + error);
        return nullptr;
    }
    auto texture = Engine::Texture::FromImage(*image);
    texture->SetFilter(Engine::FilterMode::Bilinear);
    return WholeTextureSprite(std::move(texture));
}

bool FileLib::SaveFileOnDisk(std::string_view shortPath, const std::vector<std::uint8_t>& bytes) {
    return Engine::Files::Save(shortPath, AsBytes(bytes));
}

std::optional<std::vector<std::uint8_t>> FileLib::LoadFileOnDisk(std::string_view shortPath) {
    return Engine::Files::Load(shortPath);
}

bool FileLib::CheckFileOnDisk(std::string_view shortPath) {
    return Engine::Files::Exists(shortPath);
}

bool FileLib::CopyFile(std::string_view sourceShortPath, std::string_view desShortPath) {
    return Engine::Files::Copy(sourceShortPath, desShortPath);
}

bool FileLib::DeleteFile(std::string_view shortPath) {
    return Engine::Files::Delete(shortPath);
}

// Joins text only, without checking that the file exists. The separator is added here, so
// "ads/a.png" fits as it is, while a leading slash would give two in a row.
std::string FileLib::ConvertShortPathToFullPath(std::string_view shortPath) {
    std::string full = Engine::DataFolder::Path().string();
    full += '/';
    full.append(shortPath);
    return full;
}

}  // namespace QOR::Common
