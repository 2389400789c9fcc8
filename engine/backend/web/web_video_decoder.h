#pragma once
// VideoDecoder with the browser's own video decoder: a local file of the data folder (Emscripten's
// file system, kept in IndexedDB) handed to an HTMLVideoElement as a blob URL, its frames copied
// into the texture through a 2D canvas. The element plays on the browser's clock; DecodeFrameAt
// keeps it within a quarter second of the player's time and copies each new frame once.
// Thread safety: Open may run on any thread (it only looks at the file); the element is made on
// the main thread, at the first OpenState, and everything after that runs there.

#include <filesystem>
#include <string>

#include "engine/media/video_decoder.h"

namespace Engine {

class WebVideoDecoder final : public VideoDecoder {
public:
    WebVideoDecoder() = default;
    ~WebVideoDecoder() override;
    WebVideoDecoder(const WebVideoDecoder&) = delete;
    WebVideoDecoder& operator=(const WebVideoDecoder&) = delete;

    bool Open(const std::filesystem::path& path) override;
    VideoOpenState OpenState() override;
    VideoInfo Info() const override;
    VideoFrameResult DecodeFrameAt(double seconds, Texture& into) override;
    void Pause() override;
    bool Rewind() override;
    std::string LastError() const override;

    /// A factory making browser video decoders.
    static VideoDecoderFactory Factory();

private:
    void Close();
    std::string PageError() const;

    std::filesystem::path m_path;  // set by Open, loaded into the page at the first OpenState
    int m_element = 0;             // the page's id of the video element, 0 before or after it
    std::string m_error;
};

}  // namespace Engine
