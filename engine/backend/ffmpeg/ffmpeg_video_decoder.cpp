// The engine side of FFmpeg video: loads the decoder module on first use and forwards to it.
//
// Implemented features:
//  [x] The module is opened with dlopen when the first decoder opens a file: beside the
//      executable, else where the build put it (or only where SetModulePath says).
//  [x] A missing or mismatched module is logged once per path ("video not available") and
//      every Open fails with that reason: videos report an error, nothing crashes.
//  [x] Frames go straight into the texture's pixels (no copy between module and engine).
// Limitations:
//  [ ] The module is never unloaded (decoders of any thread may still use it).

#include "engine/backend/ffmpeg/ffmpeg_video_decoder.h"

#include <dlfcn.h>

#include <mutex>
#include <system_error>
#include <vector>

#include "engine/backend/ffmpeg/video_module_abi.h"
#include "engine/core/log.h"
#include "engine/media/texture.h"

namespace Engine {

namespace {

constexpr const char* kNotAvailable = "video not available";

struct ModuleState {
    std::mutex mutex;
    std::filesystem::path forcedPath;  // SetModulePath
    bool tried = false;                // a load was attempted for the current path choice
    const SpVideoModuleApi* api = nullptr;
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

std::vector<std::filesystem::path> Candidates(const std::filesystem::path& forced) {
    if (!forced.empty()) return {forced};
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Beside the binary in a build folder; in lib/shape-puzzle of an installed prefix.
        paths.push_back(executable.parent_path() / FfmpegVideoDecoder::kModuleFileName);
        paths.push_back(executable.parent_path().parent_path() / "lib" / "shape-puzzle" /
                        FfmpegVideoDecoder::kModuleFileName);
    }
#if defined(SP_VIDEO_MODULE_BUILD_PATH)
    paths.emplace_back(SP_VIDEO_MODULE_BUILD_PATH);
#endif
    return paths;
}

// The module's table, loading it on the first call; null (logged once) when it cannot load.
const SpVideoModuleApi* LoadModule() {
    ModuleState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.tried) return state.api;
    state.tried = true;
    std::string reasons;
    for (const auto& path : Candidates(state.forcedPath)) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            reasons += (reasons.empty() ? "" : "; ") + path.string() + " is missing";
            continue;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            reasons += (reasons.empty() ? "" : "; ") + std::string(why ? why : path.c_str());
            continue;
        }
        const auto entry =
            reinterpret_cast<SpVideoModuleEntry>(dlsym(handle, kSpVideoModuleEntryName));
        const SpVideoModuleApi* api = entry ? entry() : nullptr;
        if (!api || api->abi != kSpVideoModuleAbi) {
            reasons += (reasons.empty() ? "" : "; ") + path.string() + " is not this engine's";
            dlclose(handle);
            continue;
        }
        state.api = api;  // kept loaded for the rest of the process
        return api;
    }
    Log::Warning(std::string("VIDEO: ") + kNotAvailable + " (" +
                 (reasons.empty() ? "no module path" : reasons) + ")");
    return nullptr;
}

std::uint8_t* TexturePixels(void* context, int width, int height) {
    auto& texture = *static_cast<Texture*>(context);
    texture.Resize(width, height);
    return texture.MutablePixels().data();
}

VideoFrameResult FromModule(int result) {
    switch (result) {
        case kSpVideoFrame:
            return VideoFrameResult::Frame;
        case kSpVideoUnchanged:
            return VideoFrameResult::Unchanged;
        case kSpVideoEnd:
            return VideoFrameResult::EndOfStream;
        default:
            return VideoFrameResult::Error;
    }
}

}  // namespace

FfmpegVideoDecoder::~FfmpegVideoDecoder() {
    if (m_decoder) m_api->destroy(m_decoder);
}

VideoDecoderFactory FfmpegVideoDecoder::Factory() {
    return [] { return std::make_unique<FfmpegVideoDecoder>(); };
}

void FfmpegVideoDecoder::SetModulePath(std::filesystem::path path) {
    ModuleState& state = State();
    std::lock_guard lock(state.mutex);
    state.forcedPath = std::move(path);
    state.tried = false;
    state.api = nullptr;
}

bool FfmpegVideoDecoder::Open(const std::filesystem::path& path) {
    if (!m_decoder) {
        m_api = LoadModule();
        if (!m_api) {
            m_error = kNotAvailable;
            return false;
        }
        m_decoder = m_api->create();
        if (!m_decoder) {
            m_error = "out of memory";
            return false;
        }
    }
    m_error.clear();
    return m_api->open(m_decoder, path.c_str()) == 1;
}

VideoInfo FfmpegVideoDecoder::Info() const {
    if (!m_decoder) return {};
    SpVideoInfo info{};
    m_api->info(m_decoder, &info);
    return {info.width, info.height, info.duration, info.frameRate};
}

std::string FfmpegVideoDecoder::LastError() const {
    if (!m_error.empty() || !m_decoder) return m_error;
    return m_api->lastError(m_decoder);
}

VideoFrameResult FfmpegVideoDecoder::DecodeFrameAt(double seconds, Texture& into) {
    if (!m_decoder) {
        if (m_error.empty()) m_error = "no video is open";
        return VideoFrameResult::Error;
    }
    const SpVideoFrameTarget target{&into, &TexturePixels};
    const VideoFrameResult result = FromModule(m_api->decodeFrameAt(m_decoder, seconds, &target));
    if (result == VideoFrameResult::Frame) into.MarkChanged();
    return result;
}

bool FfmpegVideoDecoder::Rewind() {
    if (!m_decoder) {
        if (m_error.empty()) m_error = "no video is open";
        return false;
    }
    return m_api->rewind(m_decoder) == 1;
}

}  // namespace Engine
