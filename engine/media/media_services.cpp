/*
 * Keeps one process-wide record of borrowed device pointers and a decoder factory, which the
 * static getters and setters reach through State(). Nothing here deletes a device, so whoever
 * installs one must keep it alive until it is replaced or reset.
 */
#include "engine/media/media_services.h"

namespace Engine {

namespace {

struct Services {
    AudioDevice* audio = nullptr;
    unsigned audioGeneration = 1;
    TextRasterizer* text = nullptr;
    RenderDevice* render = nullptr;
    VideoDecoderFactory videoFactory;
};

// One per process: the backend installs its devices here; the run's services reset them.
Services& State() {
    static Services services;
    return services;
}

}  // namespace

AudioDevice* MediaServices::Audio() {
    return State().audio;
}
void MediaServices::SetAudio(AudioDevice* device) {
    State().audio = device;
    // Counts every call, even one with null or the same device.
    ++State().audioGeneration;
}
unsigned MediaServices::AudioGeneration() {
    return State().audioGeneration;
}
TextRasterizer* MediaServices::Text() {
    return State().text;
}
void MediaServices::SetText(TextRasterizer* rasterizer) {
    State().text = rasterizer;
}
RenderDevice* MediaServices::Render() {
    return State().render;
}
void MediaServices::SetRender(RenderDevice* device) {
    State().render = device;
}

std::unique_ptr<VideoDecoder> MediaServices::NewVideoDecoder() {
    if (!State().videoFactory) return nullptr;
    return State().videoFactory();
}

void MediaServices::SetVideoDecoderFactory(VideoDecoderFactory factory) {
    State().videoFactory = std::move(factory);
}

void MediaServices::Reset() {
    // Assigning a fresh Services would put the counter back to 1, where an old generation could
    // match again. Carrying it over turns 5 into 6.
    const unsigned generation = State().audioGeneration;
    State() = Services{};
    State().audioGeneration = generation + 1;
}

}  // namespace Engine
