/*
 * Proves that media files are usable by decoding them, not by trusting their extension or header.
 * Pictures are loaded whole through cairo. Videos pass through a chain of FFmpeg steps (container,
 * stream, decoder, first frame), and the first step that fails supplies the reason returned.
 */
#include "tools/house_ad_server/media_check.h"

#include <cairo.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>
#include <memory>

namespace Tools {
namespace {

// The FFmpeg release functions take the address of a pointer and set it to null, so each deleter
// hands over its own parameter; the unique_ptr's copy is never touched.
struct FormatClose {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// Reads packets of the stream until one frame comes out of the decoder.
bool DecodesAFrame(AVFormatContext* format, int stream, AVCodecContext* codec) {
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    // The 500 counts packets of every stream, audio included, and bounds the work on a long file
    // whose video yields no frame.
    for (int packets = 0; packets < 500 && av_read_frame(format, packet.get()) >= 0; ++packets) {
        const bool ours = packet->stream_index == stream;
        if (ours && avcodec_send_packet(codec, packet.get()) < 0) return false;
        // av_read_frame hands out a new reference each time, so the old one is dropped before the
        // next read. The decoder keeps its own reference to what it was sent.
        av_packet_unref(packet.get());
        if (ours && avcodec_receive_frame(codec, frame.get()) == 0) return true;
    }
    // A decoder may hold frames back until it has seen later packets. The null packet tells it
    // that the input has ended, so a very short video can still deliver its frame.
    avcodec_send_packet(codec, nullptr);
    return avcodec_receive_frame(codec, frame.get()) == 0;
}

}  // namespace

std::string CheckPng(const std::string& path) {
    // cairo never returns null here: a failed load gives a surface that carries the error status,
    // and destroying it is allowed.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    const cairo_status_t status = cairo_surface_status(surface);
    const bool ok = status == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(surface) > 0;
    cairo_surface_destroy(surface);
    if (ok) return "";
    return status == CAIRO_STATUS_SUCCESS ? "empty picture" : cairo_status_to_string(status);
}

std::string CheckVideo(const std::string& path) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
        return "not a video file";
    }
    // Ownership is taken after the open succeeded, because avformat_open_input frees the context
    // itself on failure.
    std::unique_ptr<AVFormatContext, FormatClose> format(opened);
    // Served as video/mp4: a picture or another container the game's player may not take.
    if (std::strstr(format->iformat->name, "mp4") == nullptr) return "not an MP4 video";
    // Some streams reveal their parameters only once packets are read, so this precedes the choice
    // of stream and decoder.
    if (avformat_find_stream_info(format.get(), nullptr) < 0) return "no stream information";
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || decoder == nullptr) return "no decodable video stream";
    std::unique_ptr<AVCodecContext, CodecFree> codec(avcodec_alloc_context3(decoder));
    if (!codec ||
        avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        return "cannot open the video decoder";
    }
    return DecodesAFrame(format.get(), stream, codec.get()) ? "" : "no frame decodes";
}

}  // namespace Tools
