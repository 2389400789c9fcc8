/*
 * Draws one card design with cairo and writes it as two still PNGs and a looping H.264 MP4.
 * WriteSampleCreativeSet makes icon, banner and video in that order and stops at the first
 * failure, passing its text up. For the video, WriteVideo redraws the same surface for each frame,
 * FillYuv converts it into the encoder's frame, and Encoder::Encode sends that and writes the
 * packets that come out. The Encoder needs a fixed order of calls: Open, Encode per frame, Encode
 * with null to drain, then the trailer.
 */
#include "tools/house_ad_server/sample_creative_writer.h"

#include <cairo.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Tools {
namespace {

struct Rgb {
    double r, g, b;
};

// One bright colour per creative set, cycling for sets beyond the table.
Rgb SetColour(int set) {
    static const std::array<Rgb, 6> colours = {{{0.95, 0.35, 0.30},
                                                {0.25, 0.60, 0.95},
                                                {0.30, 0.80, 0.40},
                                                {0.98, 0.75, 0.20},
                                                {0.65, 0.40, 0.90},
                                                {0.20, 0.80, 0.80}}};
    // Sets count from 1: set 1 takes the first colour and set 7 comes back to it (6 % 6 = 0). Set
    // 0 would give an index outside the table.
    return colours[static_cast<size_t>((set - 1) % static_cast<int>(colours.size()))];
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using CairoPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

SurfacePtr MakeSurface(int width, int height) {
    return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                      cairo_surface_destroy);
}

void DrawLabel(cairo_t* cr, const std::string& text, double x, double y, double size) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the inked box on (x, y). cairo places text by its origin, and the bearings are the
    // offset from there to the ink: with width 40, x_bearing 2 and x 100 the origin is 78 and the
    // ink covers 80 to 120.
    cairo_move_to(cr, x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, text.c_str());
}

// Background in the set's colour with a white star-like shape and the set number.
void DrawCard(cairo_t* cr, int width, int height, int set, double phase) {
    const Rgb c = SetColour(set);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_paint(cr);
    // The sine is mapped to 0..1, so the disc's centre swings between 30% and 70% of the width and
    // is in the middle at phase 0. At 320 by 240 that is 96 to 224 with a radius of 67.2, so the
    // disc stays inside the frame.
    const double cx = width * (0.3 + 0.4 * (0.5 + 0.5 * std::sin(phase)));
    const double cy = height * 0.45;
    const double radius = std::min(width, height) * 0.28;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, c.r * 0.6, c.g * 0.6, c.b * 0.6);
    DrawLabel(cr, std::to_string(set), cx, cy, radius * 1.2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    DrawLabel(cr, "Sample game " + std::to_string(set), width / 2.0, height * 0.88,
              std::max(10.0, height * 0.09));
}

std::string WritePng(const std::filesystem::path& path, int width, int height, int set) {
    SurfacePtr surface = MakeSurface(width, height);
    CairoPtr cr(cairo_create(surface.get()), cairo_destroy);
    DrawCard(cr.get(), width, height, set, 0.0);
    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        return "cannot write " + path.string();
    }
    return {};
}

// Converts the cairo frame (premultiplied BGRA in memory) to the YUV 4:2:0 planes of frame.
void FillYuv(cairo_surface_t* surface, AVFrame* frame) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < frame->height; ++y) {
        for (int x = 0; x < frame->width; ++x) {
            const unsigned char* p = data + y * stride + x * 4;
            const double b = p[0], g = p[1], r = p[2];
            // Video-range BT.601 weights: black gives 16 and white 16 + 219 = 235. The background
            // is painted opaque, so the premultiplied values are the plain colours.
            frame->data[0][y * frame->linesize[0] + x] =
                static_cast<uint8_t>(16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256);
            // One chroma sample serves a 2 by 2 block and is its top-left pixel, not an average:
            // pixel (6, 4) goes to column 3 of row 2. Rows step by linesize, which may be wider
            // than the picture.
            if (y % 2 == 0 && x % 2 == 0) {
                const int i = (y / 2) * frame->linesize[1] + x / 2;
                frame->data[1][i] =
                    static_cast<uint8_t>(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256);
                frame->data[2][(y / 2) * frame->linesize[2] + x / 2] =
                    static_cast<uint8_t>(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256);
            }
        }
    }
}

// Owns the libav objects of one output file, except stream, which belongs to format. The pointers
// start null so the destructor can clean up after an Open that failed at any step.
struct Encoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    ~Encoder() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format != nullptr) {
            // Closed before format is freed, since pb is reached through it.
            if (format->pb != nullptr) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    std::string Open(const std::filesystem::path& path, const SampleMediaOptions& options) {
        // H.264 (constrained baseline, 4:2:0) is what every browser's own video decoder plays,
        // so the same samples serve the desktop build and the browser build.
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (encoder == nullptr) return "no H.264 encoder in libavcodec";
        if (avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()) < 0) {
            return "no mp4 muxer";
        }
        stream = avformat_new_stream(format, nullptr);
        codec = avcodec_alloc_context3(encoder);
        if (stream == nullptr || codec == nullptr) return "out of memory";
        codec->width = options.videoWidth;
        codec->height = options.videoHeight;
        codec->time_base = AVRational{1, options.videoFps};
        codec->framerate = AVRational{options.videoFps, 1};
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->gop_size = options.videoFps;
        codec->bit_rate = 300000;
        codec->thread_count = 1;  // the same bytes on every build
        av_opt_set(codec->priv_data, "profile", "baseline", 0);
        av_opt_set(codec->priv_data, "preset", "veryfast", 0);
        // mp4 stores the codec headers once for the whole file, and the encoder must know this
        // before it is opened.
        if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if (avcodec_open2(codec, encoder, nullptr) < 0) return "cannot open the encoder";
        // Comes after avcodec_open2, which produces the codec headers that the muxer needs for the
        // file header.
        if (avcodec_parameters_from_context(stream->codecpar, codec) < 0) return "bad parameters";
        stream->time_base = codec->time_base;
        if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
            return "cannot write " + path.string();
        }
        if (avformat_write_header(format, nullptr) < 0) return "cannot write the mp4 header";
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (frame == nullptr || packet == nullptr) return "out of memory";
        frame->format = codec->pix_fmt;
        frame->width = codec->width;
        frame->height = codec->height;
        if (av_frame_get_buffer(frame, 0) < 0) return "out of memory";
        return {};
    }

    // Sends one frame (or the end of stream when frame is null) and writes what comes out.
    bool Encode(AVFrame* input) {
        if (avcodec_send_frame(codec, input) < 0) return false;
        for (;;) {
            const int rc = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants more input, AVERROR_EOF that it is drained after the
            // null frame. Both are normal ends.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return false;
            // The muxer may change the stream's time base when it writes the header, so times are
            // converted here: at 15 fps, frame 3 becomes 3072 if the stream counts in 1/15360 s.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};

std::string WriteVideo(const std::filesystem::path& path, int set,
                       const SampleMediaOptions& options) {
    Encoder enc;
    if (std::string error = enc.Open(path, options); !error.empty()) return error;
    SurfacePtr surface = MakeSurface(options.videoWidth, options.videoHeight);
    CairoPtr cr(cairo_create(surface.get()), cairo_destroy);
    for (int i = 0; i < options.videoFrames; ++i) {
        // The phase makes one full turn over the clip and the last frame stops one step short of
        // it, so a looping player does not show the start position twice in a row.
        DrawCard(cr.get(), options.videoWidth, options.videoHeight, set,
                 2 * M_PI * i / options.videoFrames);
        // FillYuv reads the pixel memory directly, so pending drawing must be finished first.
        cairo_surface_flush(surface.get());
        // The encoder may still hold a reference to the previous picture's buffer; writing into it
        // would change a frame already sent.
        if (av_frame_make_writable(enc.frame) < 0) return "frame not writable";
        FillYuv(surface.get(), enc.frame);
        enc.frame->pts = i;
        if (!enc.Encode(enc.frame)) return "encoding failed";
    }
    // Brings out the frames the encoder still holds back. It must precede the trailer, which
    // completes the file's index.
    if (!enc.Encode(nullptr)) return "encoding failed at the end";
    if (av_write_trailer(enc.format) < 0) return "cannot write the mp4 trailer";
    return {};
}

}  // namespace

std::string SampleMediaFileName(const std::string& kind, int set) {
    const char* extension = kind == "video" ? ".mp4" : ".png";
    return kind + "_" + std::to_string(set) + extension;
}

std::string WriteSampleCreativeSet(const std::filesystem::path& folder, int set,
                                   const SampleMediaOptions& options) {
    std::error_code ec;
    // A failure is not reported here; the first PNG write then fails and names its path.
    std::filesystem::create_directories(folder, ec);
    if (std::string e = WritePng(folder / SampleMediaFileName("icon", set), options.iconSize,
                                 options.iconSize, set);
        !e.empty()) {
        return e;
    }
    if (std::string e = WritePng(folder / SampleMediaFileName("banner", set), options.bannerWidth,
                                 options.bannerHeight, set);
        !e.empty()) {
        return e;
    }
    return WriteVideo(folder / SampleMediaFileName("video", set), set, options);
}

}  // namespace Tools
