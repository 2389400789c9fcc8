#pragma once
// VideoDecoder with FFmpeg (libavformat, libavcodec, libswscale): local files to RGBA frames.
// Thread safety: Open may run on a worker thread; afterwards one thread at a time (the main one).

#include <memory>

#include "engine/media/video_decoder.h"

namespace Engine {

class FfmpegVideoDecoder final : public VideoDecoder {
public:
    FfmpegVideoDecoder();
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

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace Engine
