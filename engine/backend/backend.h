#pragma once
// A platform backend: the window (SDL) or the headless twin, with its render device, text
// rasteriser, audio device and video decoders. The app drives it each frame:
//   ProcessEvents() (input into InputQueue) -> NewFrame() -> engine frame -> render -> present.
// Thread safety: main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/media/audio_device.h"
#include "engine/media/render_device.h"
#include "engine/media/text_rasterizer.h"
#include "engine/media/video_decoder.h"

namespace Engine {

/// Who draws a window's frames.
enum class WindowRenderer {
    Auto,    // the engine where SDL's renderer is a software one (llvmpipe, SDL's own), else SDL
    Engine,  // the engine's software renderer, shown through one streaming texture
    Sdl,     // SDL's renderer, whatever it is
};

struct BackendOptions {
    bool headless = false;  // offscreen software surface instead of a window
    int width = 1920;       // window or surface size in pixels
    int height = 1080;
    bool fullscreen = false;  // window only: start fullscreen (F11 toggles)
    bool mute = false;        // silent audio device instead of the sound card
    std::string title = "Shape Puzzle";
    std::filesystem::path icon;  // window only: a PNG shown as the window's icon (none if empty)
    WindowRenderer renderer = WindowRenderer::Auto;  // window only

    /// Parses "auto", "engine" or "sdl"; empty otherwise.
    static std::optional<WindowRenderer> ParseRenderer(std::string_view text);

    /// Parses "WxH" (e.g. "1280x720"); empty when malformed or out of 16..16384.
    static std::optional<PixelSize> ParseSize(std::string_view text);
};

class Backend {
public:
    virtual ~Backend() = default;

    /// Opens the window or surface and the devices; false (with LastError) on failure.
    virtual bool Init(const BackendOptions& options) = 0;
    /// Closes everything Init opened; safe to call twice.
    virtual void Shutdown() = 0;
    /// Called at the start of each frame, after ProcessEvents.
    virtual void NewFrame() = 0;
    /// Moves pending platform events into the InputQueue.
    virtual void ProcessEvents() = 0;
    /// Whether this is the offscreen backend.
    virtual bool IsHeadless() const = 0;

    /// The render device (valid between Init and Shutdown).
    virtual RenderDevice& Render() = 0;
    /// The text rasteriser (valid between Init and Shutdown).
    virtual TextRasterizer& Text() = 0;
    /// The audio output (valid between Init and Shutdown).
    virtual AudioDevice& Audio() = 0;
    /// How many frames a second the display shows (0 when unknown or offscreen).
    virtual int DisplayRate() const { return 0; }
    /// A factory of video decoders.
    virtual VideoDecoderFactory VideoDecoders() const = 0;
    /// Text of the last failure.
    virtual std::string LastError() const = 0;

    /// Makes the devices reachable through MediaServices and hooks the media step into frames.
    void InstallMediaServices();
    /// Saves the current frame as a PNG file (see RenderDevice::ReadPixels for when).
    bool SaveScreenshot(const std::filesystem::path& path, std::string* error = nullptr);
};

/// Creates and starts the backend the options ask for; null (with *error) on failure.
std::unique_ptr<Backend> CreateBackend(const BackendOptions& options, std::string* error = nullptr);

}  // namespace Engine
