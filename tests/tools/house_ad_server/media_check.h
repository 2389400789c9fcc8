/*
 * Turns media bytes or files into small result structs that a test can compare. PNG data is fed to
 * cairo from memory through a read callback, while video is read from a path, so video bytes are
 * first written to a scratch file. Failure is reported by ok being false, not by an exception, and
 * callers should check it before they rely on the sizes.
 */
#pragma once
// Test helpers that decode sample media for real: PNG through cairo, MP4 through libavformat
// and libavcodec. Used by the server and sample-creative tests.

#include <cairo.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace MediaCheck {

struct PngInfo {
    bool ok = false;
    int width = 0;
    int height = 0;
};

inline PngInfo DecodePng(const std::string& bytes) {
    // Cairo's callback is a plain C function with one user pointer, so the data and the read
    // position travel in this struct.
    struct Reader {
        const std::string* bytes;
        size_t offset = 0;
    } reader{&bytes};
    auto read = [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        // A request past the end fails as a whole, so a truncated PNG ends in an error status
        // instead of a half-filled image.
        if (r->offset + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes->data() + r->offset, length);
        r->offset += length;
        return CAIRO_STATUS_SUCCESS;
    };
    // Cairo returns a surface object even on failure, with the error stored in it. That is why the
    // status is checked rather than the pointer, and destroy runs in both cases.
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(read, &reader);
    PngInfo info;
    info.ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (info.ok) {
        info.width = cairo_image_surface_get_width(surface);
        info.height = cairo_image_surface_get_height(surface);
    }
    cairo_surface_destroy(surface);
    return info;
}

// The sizes come from the stream's header data, while ok also needs at least one decoded frame.
struct VideoInfo {
    bool ok = false;
    int width = 0;
    int height = 0;
    int decodedFrames = 0;
};

// Decodes every frame of the video file's first video stream.
inline VideoInfo DecodeVideoFile(const std::filesystem::path& path) {
    VideoInfo info;
    AVFormatContext* format = nullptr;
    // A failed open frees the context itself, so nothing is left to clean up here.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return info;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int stream = avformat_find_stream_info(format, nullptr) < 0
                           ? -1
                           : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream >= 0) {
        const AVCodecParameters* par = format->streams[stream]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
        codec = avcodec_alloc_context3(decoder);
        if (decoder != nullptr && avcodec_parameters_to_context(codec, par) >= 0 &&
            avcodec_open2(codec, decoder, nullptr) >= 0) {
            info.width = par->width;
            info.height = par->height;
            auto drain = [&] {
                while (avcodec_receive_frame(codec, frame) == 0) ++info.decodedFrames;
            };
            while (av_read_frame(format, packet) >= 0) {
                // Packets of other streams, such as sound, are skipped. One packet can yield no
                // frame or several, so the decoder is emptied after each one it accepts.
                if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) {
                    drain();
                }
                av_packet_unref(packet);
            }
            // A null packet tells the decoder that the input has ended, so it hands out frames it
            // was still holding back. Without it the count could fall short.
            avcodec_send_packet(codec, nullptr);
            drain();
            info.ok = info.decodedFrames > 0;
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    // The codec context may still be null here if no video stream was found, which this call
    // accepts.
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return info;
}

inline VideoInfo DecodeVideo(const std::string& bytes, const std::filesystem::path& scratch) {
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the decoder opens it.
    std::ofstream(scratch, std::ios::binary) << bytes;
    return DecodeVideoFile(scratch);
}

}  // namespace MediaCheck
