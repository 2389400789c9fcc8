// Video decoding with FFmpeg, built as a module of its own (libengine_video_ffmpeg.so) that the
// engine opens on the first video (see video_module_abi.h).
//
// Implemented features:
//  [x] Any container and codec the system's FFmpeg reads, first video stream only.
//  [x] Frames converted to RGBA8 at the video's size with libswscale, written where the engine
//      asks (its texture's pixels).
//  [x] Frame at a time: decodes forward to the frame shown at that time, seeks back when asked
//      for an earlier time; reports the end of the stream.
//  [x] Missing, truncated or random files fail open with a reason; decode errors are values.
// Limitations:
//  [ ] Local files only (no network URLs: they are refused so a creative's URL cannot make the
//      decoder open sockets or other protocols).
//  [ ] No audio track playback.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "engine/backend/ffmpeg/video_module_abi.h"

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Largest picture accepted: anything bigger is treated as a damaged header.
constexpr int kMaxVideoSide = 8192;

struct Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;  // the next frame, decoded ahead
    AVFrame* shown = nullptr;  // the frame whose time came last
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    SpVideoInfo info{};
    std::string error;
    double timeBase = 0.0;
    double currentFrameTime = -1.0;  // presentation time of the frame in the texture
    double nextFrameTime = -1.0;     // presentation time of the decoded frame after it
    bool haveDecodedFrame = false;   // `frame` holds a decoded frame not yet shown
    bool drained = false;

    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() { Close(); }

    void Close() {
        sws_freeContext(scaler);
        scaler = nullptr;
        av_packet_free(&packet);
        av_frame_free(&shown);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        stream = -1;
        info = SpVideoInfo{};
        error.clear();
        timeBase = 0.0;
        currentFrameTime = nextFrameTime = -1.0;
        haveDecodedFrame = drained = false;
    }

    bool Fail(std::string text) {
        error = std::move(text);
        return false;
    }

    double FrameTime(const AVFrame* f) const {
        const std::int64_t pts =
            f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        if (pts == AV_NOPTS_VALUE) return currentFrameTime < 0 ? 0.0 : currentFrameTime + 1e-3;
        const std::int64_t start = format->streams[stream]->start_time;
        return (pts - (start == AV_NOPTS_VALUE ? 0 : start)) * timeBase;
    }

    // Decodes the next frame into `frame`; false at the end of the stream or on an error.
    bool DecodeNext() {
        while (true) {
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0) return true;
            if (received == AVERROR_EOF) return false;
            if (received != AVERROR(EAGAIN)) return Fail("decoding failed: " + AvError(received));
            if (drained) return false;
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                drained = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) {
                const int sent = avcodec_send_packet(codec, packet);
                // A damaged packet is skipped; the decoder recovers at the next key frame.
                (void)sent;
            }
            av_packet_unref(packet);
        }
    }

    bool Convert(const AVFrame* from, const SpVideoFrameTarget& target) {
        if (from->width != info.width || from->height != info.height) {
            return Fail("frame size changed inside the stream");
        }
        scaler = sws_getCachedContext(
            scaler, from->width, from->height, static_cast<AVPixelFormat>(from->format), info.width,
            info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return Fail("no colour conversion for this pixel format");
        std::uint8_t* pixels = target.pixels(target.context, info.width, info.height);
        if (!pixels) return Fail("no room for the frame");
        std::uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
        int dstStride[4] = {info.width * 4, 0, 0, 0};
        sws_scale(scaler, from->data, from->linesize, 0, from->height, dst, dstStride);
        return true;
    }

    bool Open(const std::filesystem::path& path) {
        Close();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return Fail("no such file: " + path.string());
        // "file:" keeps a name like "http:..." or "concat:..." from selecting another protocol.
        const std::string url = "file:" + std::filesystem::absolute(path, ec).string();
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int opened = avformat_open_input(&format, url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) return Fail("cannot open " + path.string() + ": " + AvError(opened));
        if (const int found = avformat_find_stream_info(format, nullptr); found < 0) {
            return Fail("no stream information in " + path.string() + ": " + AvError(found));
        }
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) return Fail("no video stream in " + path.string());
        AVStream* video = format->streams[stream];
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, video->codecpar) < 0) {
            return Fail("cannot set up the decoder for " + path.string());
        }
        if (const int ok = avcodec_open2(codec, decoder, nullptr); ok < 0) {
            return Fail("cannot open the decoder for " + path.string() + ": " + AvError(ok));
        }
        if (codec->width <= 0 || codec->height <= 0 || codec->width > kMaxVideoSide ||
            codec->height > kMaxVideoSide) {
            return Fail("bad picture size in " + path.string());
        }
        frame = av_frame_alloc();
        shown = av_frame_alloc();
        packet = av_packet_alloc();
        if (!frame || !shown || !packet) return Fail("out of memory");
        timeBase = av_q2d(video->time_base);
        info.width = codec->width;
        info.height = codec->height;
        if (video->duration != AV_NOPTS_VALUE && video->duration > 0) {
            info.duration = video->duration * timeBase;
        } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
            info.duration = static_cast<double>(format->duration) / AV_TIME_BASE;
        }
        const AVRational rate = av_guess_frame_rate(format, video, nullptr);
        if (rate.num > 0 && rate.den > 0) info.frameRate = av_q2d(rate);
        // The first frame must decode, or the file is damaged.
        if (!DecodeNext()) {
            return Fail(error.empty() ? "no decodable frame in " + path.string()
                                      : error + " in " + path.string());
        }
        haveDecodedFrame = true;
        nextFrameTime = FrameTime(frame);
        return true;
    }

    SpVideoFrameResult DecodeFrameAt(double seconds, const SpVideoFrameTarget& target) {
        if (!codec || !frame) {
            error = "no video is open";
            return kSpVideoError;
        }
        if (currentFrameTime >= 0 && seconds < currentFrameTime) {
            if (!Rewind()) return kSpVideoError;
        }
        bool changed = false;
        // Show the latest frame whose time has come.
        // Only the last of the frames that came due is converted (several after a stall).
        while (haveDecodedFrame && nextFrameTime <= seconds + 1e-6) {
            av_frame_unref(shown);
            av_frame_move_ref(shown, frame);
            currentFrameTime = nextFrameTime;
            changed = true;
            haveDecodedFrame = DecodeNext();
            if (haveDecodedFrame)
                nextFrameTime = FrameTime(frame);
            else if (!error.empty())
                return kSpVideoError;
        }
        if (changed) return Convert(shown, target) ? kSpVideoFrame : kSpVideoError;
        if (!haveDecodedFrame) {
            // The last frame is shown for one frame duration before the stream ends.
            const double frameDuration = info.frameRate > 0 ? 1.0 / info.frameRate : 0.0;
            if (seconds < currentFrameTime + frameDuration) return kSpVideoUnchanged;
            return kSpVideoEnd;
        }
        if (currentFrameTime < 0) {
            // Asked for a time before the first frame: show the first frame.
            if (!Convert(frame, target)) return kSpVideoError;
            currentFrameTime = nextFrameTime;
            haveDecodedFrame = DecodeNext();
            if (haveDecodedFrame) nextFrameTime = FrameTime(frame);
            return kSpVideoFrame;
        }
        return kSpVideoUnchanged;
    }

    bool Rewind() {
        if (!format || !codec) return Fail("no video is open");
        const int sought = av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
        if (sought < 0) return Fail("cannot seek to the start: " + AvError(sought));
        avcodec_flush_buffers(codec);
        drained = false;
        error.clear();
        currentFrameTime = -1.0;
        haveDecodedFrame = DecodeNext();
        if (!haveDecodedFrame) return Fail("no frame after seeking to the start");
        nextFrameTime = FrameTime(frame);
        return true;
    }
};

Decoder& Of(void* decoder) {
    return *static_cast<Decoder*>(decoder);
}
const Decoder& Of(const void* decoder) {
    return *static_cast<const Decoder*>(decoder);
}

const SpVideoModuleApi kApi = {
    kSpVideoModuleAbi,
    []() -> void* { return new (std::nothrow) Decoder; },
    [](void* decoder) { delete static_cast<Decoder*>(decoder); },
    [](void* decoder, const char* path) -> int {
        return Of(decoder).Open(std::filesystem::path(path)) ? 1 : 0;
    },
    [](const void* decoder, SpVideoInfo* out) { *out = Of(decoder).info; },
    [](void* decoder, double seconds, const SpVideoFrameTarget* target) -> int {
        return Of(decoder).DecodeFrameAt(seconds, *target);
    },
    [](void* decoder) -> int { return Of(decoder).Rewind() ? 1 : 0; },
    [](const void* decoder) -> const char* { return Of(decoder).error.c_str(); },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SpVideoModuleApi* sp_video_module_api() {
    return &kApi;
}
