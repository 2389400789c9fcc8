#pragma once
// VideoDecoder with FFmpeg: local files to RGBA frames. FFmpeg lives in a module of its own
// (libengine_video_ffmpeg.so) opened the first time a decoder opens a file, so a process that
// plays no video never loads it. Without the module every Open fails with "video not available"
// (logged once per module path) and nothing else changes.
// Thread safety: Open may run on a worker thread; afterwards one thread at a time (the main one).
// SetModulePath is for start-up and tests, before any decoder opens.

#include <filesystem>
#include <string>

#include "engine/media/video_decoder.h"

struct SpVideoModuleApi;

namespace Engine {

class FfmpegVideoDecoder final : public VideoDecoder {
public:
    /// File name of the module, looked for beside the executable and in the build folder.
    static constexpr const char* kModuleFileName = "libengine_video_ffmpeg.so";

    FfmpegVideoDecoder() = default;
    ~FfmpegVideoDecoder() override;
    FfmpegVideoDecoder(const FfmpegVideoDecoder&) = delete;
    FfmpegVideoDecoder& operator=(const FfmpegVideoDecoder&) = delete;

    bool Open(const std::filesystem::path& path) override;
    VideoInfo Info() const override;
    VideoFrameResult DecodeFrameAt(double seconds, Texture& into) override;
    bool Rewind() override;
    std::string LastError() const override;

    /// A factory making FFmpeg decoders.
    static VideoDecoderFactory Factory();
    /// Loads the module from this file only (empty: the usual places); a later Open tries again.
    static void SetModulePath(std::filesystem::path path);

private:
    const SpVideoModuleApi* m_api = nullptr;
    void* m_decoder = nullptr;  // the module's decoder, made by the first Open
    std::string m_error;        // failures of the engine side (the module keeps its own)
};

}  // namespace Engine
