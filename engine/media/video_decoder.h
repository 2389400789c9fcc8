#pragma once
// The interface a video decoder implements (FFmpeg on the desktop, the browser's own decoder on
// the web). Open may run on a worker thread (the video player prepares there); after that the
// decoder is used from the main thread only. One decoder object is never used by two threads at
// once.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Engine {

class Texture;

struct VideoInfo {
    int width = 0;
    int height = 0;
    double duration = 0.0;   // seconds; 0 when the file does not say
    double frameRate = 0.0;  // frames per second; 0 when the file does not say
};

/// Where a decoder stands after a successful Open.
enum class VideoOpenState {
    Opening,  // the platform is still loading the file (asked again next frame)
    Ready,    // Info and DecodeFrameAt can be used
    Failed,   // the platform could not open it after all (see LastError)
};

enum class VideoFrameResult {
    Frame,        // the texture holds the frame shown at the asked time
    Unchanged,    // the texture already holds that frame
    EndOfStream,  // the asked time lies past the last frame
    Error,        // decoding failed (see LastError)
};

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;

    /// Opens a local file and reads its header; false (with LastError) on a missing or bad file.
    virtual bool Open(const std::filesystem::path& path) = 0;
    /// Main thread, after Open succeeded. A decoder that opens in the platform's own time (the
    /// browser loads a video after Open returns) says Opening until the first frame can be
    /// shown; the others are Ready at once.
    virtual VideoOpenState OpenState() { return VideoOpenState::Ready; }
    /// Size, duration and frame rate of the opened video.
    virtual VideoInfo Info() const = 0;
    /// Writes the frame shown at `seconds` from the start into the texture (resized to the video).
    virtual VideoFrameResult DecodeFrameAt(double seconds, Texture& into) = 0;
    /// Playback paused or stopped: a decoder that plays on a clock of its own holds it there
    /// until the next DecodeFrameAt.
    virtual void Pause() {}
    /// Goes back to the first frame.
    virtual bool Rewind() = 0;
    /// Text of the last failure.
    virtual std::string LastError() const = 0;
};

/// Makes a fresh decoder; each video player owns one.
using VideoDecoderFactory = std::function<std::unique_ptr<VideoDecoder>()>;

}  // namespace Engine
