#pragma once
// Where media components find the backend's devices. The app (or a test) installs them at start-up
// from the backend it created and clears them before the backend goes away. Absent devices are
// tested by every caller: audio sources stay silent, video players report an error.
// Thread safety: main thread only.

#include "engine/media/video_decoder.h"

namespace Engine {

class AudioDevice;
class TextRasterizer;
class RenderDevice;

class MediaServices {
public:
    /// The audio output, or null.
    static AudioDevice* Audio();
    /// Installs the audio output (borrowed; null to remove).
    static void SetAudio(AudioDevice* device);
    /// Changes each time SetAudio is called, so clips know whether their device is still there.
    static unsigned AudioGeneration();
    /// The text rasteriser, or null.
    static TextRasterizer* Text();
    /// Installs the text rasteriser (borrowed; null to remove).
    static void SetText(TextRasterizer* rasterizer);
    /// The render device, or null.
    static RenderDevice* Render();
    /// Installs the render device (borrowed; null to remove).
    static void SetRender(RenderDevice* device);
    /// A new video decoder, or null when no factory is installed.
    static std::unique_ptr<VideoDecoder> NewVideoDecoder();
    /// Installs the video decoder factory (empty to remove).
    static void SetVideoDecoderFactory(VideoDecoderFactory factory);
    /// Removes every installed service.
    static void Reset();
};

}  // namespace Engine
