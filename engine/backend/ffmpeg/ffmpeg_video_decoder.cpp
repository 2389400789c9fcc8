// Video decoding with FFmpeg.
//
// Implemented features:
//  [x] Any container and codec the system's FFmpeg reads, first video stream only.
//  [x] Frames converted to RGBA8 at the video's size with libswscale, written into a Texture.
//  [x] Frame at a time: decodes forward to the frame shown at that time, seeks back when asked
//      for an earlier time; reports the end of the stream.
//  [x] Missing, truncated or random files fail Open with a reason; decode errors are values.
// Limitations:
//  [ ] Local files only (no network URLs: they are refused so a creative's URL cannot make the
//      decoder open sockets or other protocols).
//  [ ] No audio track playback.

#include "engine/backend/ffmpeg/ffmpeg_video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <system_error>

#include "engine/media/texture.h"

namespace Engine {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Largest picture accepted: anything bigger is treated as a damaged header.
constexpr int kMaxVideoSide = 8192;

}  // namespace

struct FfmpegVideoDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;  // the next frame, decoded ahead
    AVFrame* shown = nullptr;  // the frame whose time came last
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    VideoInfo info;
    std::string error;
    double timeBase = 0.0;
    double currentFrameTime = -1.0;  // presentation time of the frame in the texture
    double nextFrameTime = -1.0;     // presentation time of the decoded frame after it
    bool haveDecodedFrame = false;   // `frame` holds a decoded frame not yet shown
    bool endOfStream = false;
    bool drained = false;

    ~State() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&shown);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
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

    bool Convert(const AVFrame* frame, Texture& into) {
        if (frame->width != info.width || frame->height != info.height) {
            return Fail("frame size changed inside the stream");
        }
        scaler = sws_getCachedContext(
            scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
            info.width, info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return Fail("no colour conversion for this pixel format");
        into.Resize(info.width, info.height);
        auto pixels = into.MutablePixels();
        std::uint8_t* dst[4] = {pixels.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {info.width * 4, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        into.MarkChanged();
        return true;
    }
};

FfmpegVideoDecoder::FfmpegVideoDecoder() : m_state(std::make_unique<State>()) {}

FfmpegVideoDecoder::~FfmpegVideoDecoder() = default;

VideoDecoderFactory FfmpegVideoDecoder::Factory() {
    return [] { return std::make_unique<FfmpegVideoDecoder>(); };
}

bool FfmpegVideoDecoder::Open(const std::filesystem::path& path) {
    m_state = std::make_unique<State>();
    State& s = *m_state;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return s.Fail("no such file: " + path.string());
    // "file:" keeps a name like "http:..." or "concat:..." from selecting another protocol.
    const std::string url = "file:" + std::filesystem::absolute(path, ec).string();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&s.format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return s.Fail("cannot open " + path.string() + ": " + AvError(opened));
    if (const int found = avformat_find_stream_info(s.format, nullptr); found < 0) {
        return s.Fail("no stream information in " + path.string() + ": " + AvError(found));
    }
    const AVCodec* decoder = nullptr;
    s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s.stream < 0 || !decoder) return s.Fail("no video stream in " + path.string());
    AVStream* stream = s.format->streams[s.stream];
    s.codec = avcodec_alloc_context3(decoder);
    if (!s.codec || avcodec_parameters_to_context(s.codec, stream->codecpar) < 0) {
        return s.Fail("cannot set up the decoder for " + path.string());
    }
    if (const int ok = avcodec_open2(s.codec, decoder, nullptr); ok < 0) {
        return s.Fail("cannot open the decoder for " + path.string() + ": " + AvError(ok));
    }
    if (s.codec->width <= 0 || s.codec->height <= 0 || s.codec->width > kMaxVideoSide ||
        s.codec->height > kMaxVideoSide) {
        return s.Fail("bad picture size in " + path.string());
    }
    s.frame = av_frame_alloc();
    s.shown = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.frame || !s.shown || !s.packet) return s.Fail("out of memory");
    s.timeBase = av_q2d(stream->time_base);
    s.info.width = s.codec->width;
    s.info.height = s.codec->height;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        s.info.duration = stream->duration * s.timeBase;
    } else if (s.format->duration != AV_NOPTS_VALUE && s.format->duration > 0) {
        s.info.duration = static_cast<double>(s.format->duration) / AV_TIME_BASE;
    }
    const AVRational rate = av_guess_frame_rate(s.format, stream, nullptr);
    if (rate.num > 0 && rate.den > 0) s.info.frameRate = av_q2d(rate);
    // The first frame must decode, or the file is damaged.
    if (!s.DecodeNext()) {
        return s.Fail(s.error.empty() ? "no decodable frame in " + path.string()
                                      : s.error + " in " + path.string());
    }
    s.haveDecodedFrame = true;
    s.nextFrameTime = s.FrameTime(s.frame);
    return true;
}

VideoInfo FfmpegVideoDecoder::Info() const {
    return m_state->info;
}

std::string FfmpegVideoDecoder::LastError() const {
    return m_state->error;
}

VideoFrameResult FfmpegVideoDecoder::DecodeFrameAt(double seconds, Texture& into) {
    State& s = *m_state;
    if (!s.codec || !s.frame) {
        s.error = "no video is open";
        return VideoFrameResult::Error;
    }
    if (s.currentFrameTime >= 0 && seconds < s.currentFrameTime) {
        if (!Rewind()) return VideoFrameResult::Error;
    }
    bool changed = false;
    // Show the latest frame whose time has come.
    // Only the last of the frames that came due is converted (several after a stall).
    while (s.haveDecodedFrame && s.nextFrameTime <= seconds + 1e-6) {
        av_frame_unref(s.shown);
        av_frame_move_ref(s.shown, s.frame);
        s.currentFrameTime = s.nextFrameTime;
        changed = true;
        s.haveDecodedFrame = s.DecodeNext();
        if (s.haveDecodedFrame)
            s.nextFrameTime = s.FrameTime(s.frame);
        else if (!s.error.empty())
            return VideoFrameResult::Error;
    }
    if (changed)
        return s.Convert(s.shown, into) ? VideoFrameResult::Frame : VideoFrameResult::Error;
    if (!s.haveDecodedFrame) {
        // The last frame is shown for one frame duration before the stream ends.
        const double frameDuration = s.info.frameRate > 0 ? 1.0 / s.info.frameRate : 0.0;
        if (seconds < s.currentFrameTime + frameDuration) return VideoFrameResult::Unchanged;
        return VideoFrameResult::EndOfStream;
    }
    if (s.currentFrameTime < 0) {
        // Asked for a time before the first frame: show the first frame.
        if (!s.Convert(s.frame, into)) return VideoFrameResult::Error;
        s.currentFrameTime = s.nextFrameTime;
        s.haveDecodedFrame = s.DecodeNext();
        if (s.haveDecodedFrame) s.nextFrameTime = s.FrameTime(s.frame);
        return VideoFrameResult::Frame;
    }
    return VideoFrameResult::Unchanged;
}

bool FfmpegVideoDecoder::Rewind() {
    State& s = *m_state;
    if (!s.format || !s.codec) return s.Fail("no video is open");
    const int sought = av_seek_frame(s.format, s.stream, 0, AVSEEK_FLAG_BACKWARD);
    if (sought < 0) return s.Fail("cannot seek to the start: " + AvError(sought));
    avcodec_flush_buffers(s.codec);
    s.drained = false;
    s.error.clear();
    s.currentFrameTime = -1.0;
    s.haveDecodedFrame = s.DecodeNext();
    if (!s.haveDecodedFrame) return s.Fail("no frame after seeking to the start");
    s.nextFrameTime = s.FrameTime(s.frame);
    return true;
}

}  // namespace Engine
