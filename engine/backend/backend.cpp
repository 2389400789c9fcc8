// Backend factory: the window or the headless backend from the app's options.
//
// Implemented features:
//  [x] --headless (software frame), --size WxH, --fullscreen, --mute, --renderer.
//  [x] Installs the devices into MediaServices and hooks the media step into the frame.
//  [x] Screenshots of the current frame as PNG (written through a temporary file).
//  [x] In a browser, the browser backend whatever the options say.
// Limitations:
//  [ ] One backend per process: a second one shares SDL's global state with the first.

#include "engine/backend/backend.h"

#include <charconv>

#ifdef __EMSCRIPTEN__
#include "engine/backend/web/web_backend.h"
#else
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/sdl_window_backend.h"
#endif
#include "engine/media/media_services.h"
#include "engine/media/media_system.h"

namespace Engine {

namespace {

std::optional<int> ParseSide(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 16 || value > 16384) return std::nullopt;
    return value;
}

}  // namespace

std::optional<PixelSize> BackendOptions::ParseSize(std::string_view text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const auto w = ParseSide(text.substr(0, x));
    const auto h = ParseSide(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return PixelSize{*w, *h};
}

std::optional<WindowRenderer> BackendOptions::ParseRenderer(std::string_view text) {
    if (text == "auto") return WindowRenderer::Auto;
    if (text == "engine") return WindowRenderer::Engine;
    if (text == "sdl") return WindowRenderer::Sdl;
    return std::nullopt;
}

void Backend::InstallMediaServices() {
    MediaServices::SetRender(&Render());
    MediaServices::SetText(&Text());
    MediaServices::SetAudio(&Audio());
    MediaServices::SetVideoDecoderFactory(VideoDecoders());
    MediaSystem::Install();
}

bool Backend::SaveScreenshot(const std::filesystem::path& path, std::string* error) {
    auto image = Render().ReadPixels();
    if (!image) {
        if (error) *error = "the frame cannot be read back";
        return false;
    }
    return ImageCodec::SavePng(*image, path, error);
}

std::unique_ptr<Backend> CreateBackend(const BackendOptions& options, std::string* error) {
    std::unique_ptr<Backend> backend;
#ifdef __EMSCRIPTEN__
    backend = std::make_unique<WebBackend>();
#else
    if (options.headless)
        backend = std::make_unique<HeadlessBackend>();
    else
        backend = std::make_unique<SdlWindowBackend>();
#endif
    if (!backend->Init(options)) {
        if (error) *error = backend->LastError();
        return nullptr;
    }
    return backend;
}

}  // namespace Engine
