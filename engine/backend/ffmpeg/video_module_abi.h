#pragma once
// The C interface between the engine and the FFmpeg video decoder module, a shared object the
// engine opens with dlopen the first time a video is opened, so processes that never play a video
// never load FFmpeg. Plain C types only: the module links FFmpeg and the C++ runtime, never the
// engine. A change to any of these structs raises kSpVideoModuleAbi.
// Thread safety: one decoder object is used by one thread at a time; the table is immutable.

#include <cstdint>

extern "C" {

inline constexpr int kSpVideoModuleAbi = 1;

struct SpVideoInfo {
    int width;
    int height;
    double duration;   // seconds; 0 when the file does not say
    double frameRate;  // frames per second; 0 when the file does not say
};

/// Where a decoded frame goes: `pixels` returns room for width x height RGBA8 pixels (rows
/// width * 4 bytes apart), or null to refuse the frame.
struct SpVideoFrameTarget {
    void* context;
    std::uint8_t* (*pixels)(void* context, int width, int height);
};

/// Results of decodeFrameAt, in the order of Engine::VideoFrameResult.
enum SpVideoFrameResult { kSpVideoFrame = 0, kSpVideoUnchanged, kSpVideoEnd, kSpVideoError };

struct SpVideoModuleApi {
    int abi;  // kSpVideoModuleAbi of the module's build
    void* (*create)();
    void (*destroy)(void* decoder);
    /// Opens a local file (a native path); 1 on success, 0 with lastError.
    int (*open)(void* decoder, const char* path);
    void (*info)(const void* decoder, SpVideoInfo* out);
    /// One of SpVideoFrameResult.
    int (*decodeFrameAt)(void* decoder, double seconds, const SpVideoFrameTarget* target);
    /// 1 on success, 0 with lastError.
    int (*rewind)(void* decoder);
    /// Text of the last failure; valid until the next call on this decoder.
    const char* (*lastError)(const void* decoder);
};

/// The module's one exported symbol.
using SpVideoModuleEntry = const SpVideoModuleApi* (*)();
inline constexpr const char* kSpVideoModuleEntryName = "sp_video_module_api";

}  // extern "C"
