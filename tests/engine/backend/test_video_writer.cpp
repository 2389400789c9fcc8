/*
 * Encodes solid-colour frames to an MP4 file with FFmpeg. Each colour fills an RGBA buffer, which
 * is converted to planar YUV and sent to the encoder, and the resulting packets are drained into
 * the muxer. The order of calls matters: the encoder is opened before its parameters are copied to
 * the stream, the header comes before the first packet, and the encoder is flushed before the
 * trailer.
 */
#include "tests/engine/backend/test_video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Engine::Testing {

namespace {

// Owns the FFmpeg objects of one encoding run. The pointers start null and FFmpeg's free functions
// accept null, so a return at any step releases just what was created so far.
struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;

    ~Writer() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // Freeing the format context does not close a file opened with avio_open, so it is closed
        // first, while the context still exists.
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }

    // Moves finished packets from the encoder to the muxer until the encoder has none to give. It
    // returns false only when the muxer refuses a packet.
    bool Drain() {
        while (avcodec_receive_packet(codec, packet) == 0) {
            // The encoder counts in frames, but writing the header may have changed the stream's
            // time base. At 25 fps with a stream base of 1/12800, timestamp 1 becomes 512.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
        return true;
    }
};

// Clamps before scaling so that the cast cannot wrap: 0.5 gives 128 and 1.2 gives 255.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

}  // namespace

bool WriteSolidColourVideo(const std::filesystem::path& path, int width, int height, int fps,
                           const std::vector<Color>& frameColours, std::string* error) {
    auto fail = [error](const char* text) {
        if (error) *error = text;
        return false;
    };
    Writer w;
    if (avformat_alloc_output_context2(&w.format, nullptr, "mp4", path.string().c_str()) < 0)
        return fail("no mp4 muxer");
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder) return fail("no MPEG-4 encoder");
    w.stream = avformat_new_stream(w.format, nullptr);
    w.codec = avcodec_alloc_context3(encoder);
    w.codec->width = width;
    w.codec->height = height;
    w.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    w.codec->time_base = AVRational{1, fps};
    w.codec->framerate = AVRational{fps, 1};
    w.codec->gop_size = 4;
    w.codec->bit_rate = 400000;
    // Such containers keep the codec headers once, outside the packets. The encoder must know this
    // before it is opened.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
        w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.codec, encoder, nullptr) < 0) return fail("cannot open the encoder");
    avcodec_parameters_from_context(w.stream->codecpar, w.codec);
    w.stream->time_base = w.codec->time_base;
    if (avio_open(&w.format->pb, path.string().c_str(), AVIO_FLAG_WRITE) < 0)
        return fail("cannot create the file");
    if (avformat_write_header(w.format, nullptr) < 0) return fail("cannot write the header");
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = width;
    w.frame->height = height;
    // The buffer is sized from the format, width and height, so these must be set first.
    if (av_frame_get_buffer(w.frame, 0) < 0) return fail("no frame buffer");
    w.scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < frameColours.size(); ++i) {
        const Color c = frameColours[i];
        for (std::size_t p = 0; p < rgba.size(); p += 4) {
            rgba[p] = Byte(c.r);
            rgba[p + 1] = Byte(c.g);
            rgba[p + 2] = Byte(c.b);
            rgba[p + 3] = 255;
        }
        // The encoder may still hold a reference to the previous picture. This gives the frame its
        // own buffer in that case, so the new colour does not overwrite it.
        av_frame_make_writable(w.frame);
        const std::uint8_t* src[1] = {rgba.data()};
        const int srcStride[1] = {width * 4};
        sws_scale(w.scaler, src, srcStride, 0, height, w.frame->data, w.frame->linesize);
        // One tick of the encoder's time base is one frame, so the index serves as the timestamp.
        w.frame->pts = static_cast<std::int64_t>(i);
        if (avcodec_send_frame(w.codec, w.frame) < 0 || !w.Drain()) return fail("encoding failed");
    }
    // A null frame tells the encoder that the input has ended, which makes it release the packets
    // it held back.
    avcodec_send_frame(w.codec, nullptr);
    if (!w.Drain()) return fail("flushing failed");
    if (av_write_trailer(w.format) < 0) return fail("cannot write the trailer");
    return true;
}

}  // namespace Engine::Testing
