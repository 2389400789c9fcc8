// Browser video: the page's own decoder (an HTMLVideoElement) behind the engine's VideoDecoder.
//
// Implemented features:
//  [x] Any file the browser plays (H.264, VP8/VP9, AV1 in MP4 or WebM, by what the browser has),
//      read from the data folder (IndexedDB) into a blob URL: no network request.
//  [x] The first frame is shown as soon as the browser has presented it: a browser without a
//      GPU draws nothing of a video before that, so the element plays up to it and waits.
//  [x] Frames counted as the browser presents them (requestVideoFrameCallback; the playback
//      time where that is missing), each copied once through a 2D canvas into the texture.
//  [x] The element follows the player: it plays while frames are asked for, pauses when told
//      and whenever the page is hidden, and is put back in step when it drifts off the
//      player's time (a seek).
//  [x] A file the browser cannot play (damaged, or a codec it lacks), or one it has not opened
//      within 10 seconds, fails with the browser's reason: the player logs it and reports it.
// Limitations:
//  [ ] Silent, as on the desktop: the element is muted (muted video also plays without a tap).
//  [ ] The frame rate is not known (Info's frameRate is 0).

#include "engine/backend/web/web_video_decoder.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <cassert>
#include <cstdlib>
#include <system_error>

#include "engine/media/texture.h"

namespace {

enum PageState { kOpening = 0, kReady = 1, kFailed = 2 };

}  // namespace

// clang-format off
EM_JS(int, sp_video_load, (const char* path), {
    var videos = Module.spVideo;
    if (!videos) {
        videos = Module.spVideo = { next: 1, entries: {} };
        document.addEventListener("visibilitychange", function() {
            if (document.visibilityState !== "hidden") return;
            for (var key in videos.entries) {
                if (videos.entries[key].video) videos.entries[key].video.pause();
            }
        });
    }
    var id = videos.next++;
    var entry = { state: 0, error: "", frames: 0, drawn: -1, began: performance.now() };
    videos.entries[id] = entry;
    var fail = function(reason) {
        if (entry.state === 2) return;
        entry.state = 2;
        entry.error = reason;
    };
    var bytes;
    try {
        bytes = FS.readFile(UTF8ToString(path));
    } catch (error) {
        fail("cannot read the file");
        return id;
    }
    var video = document.createElement("video");
    video.muted = true;
    video.playsInline = true;
    video.preload = "auto";
    entry.video = video;
    entry.counted = typeof video.requestVideoFrameCallback === "function";
    entry.url = URL.createObjectURL(new Blob([bytes]));
    video.addEventListener("error", function() {
        var e = video.error;
        fail("the browser cannot play it (" + (e && e.message ? e.message : "error " + (e ? e.code : "?")) + ")");
    });
    video.addEventListener("loadeddata", function() {
        if (!entry.counted) {
            if (entry.state === 0) entry.state = 1;
            return;
        }
        video.play().catch(function(error) {
            // Paused by the first frame's callback before play() settled: the frame is there.
            if (error.name !== "AbortError") fail("the browser refused to play it (" + error.message + ")");
        });
    }, { once: true });
    if (entry.counted) {
        var presented = function() {
            entry.frames++;
            if (entry.state === 0) {
                video.pause();
                entry.state = 1;
            }
            if (entry.video) video.requestVideoFrameCallback(presented);
        };
        video.requestVideoFrameCallback(presented);
    }
    video.src = entry.url;
    return id;
});

EM_JS(int, sp_video_state, (int id), {
    var entry = Module.spVideo && Module.spVideo.entries[id];
    if (!entry) return 2;
    if (entry.state === 0 && performance.now() - entry.began > 10000) {
        entry.state = 2;
        entry.error = "the browser did not open it within 10 s";
    }
    return entry.state;
});

EM_JS(char*, sp_video_error, (int id), {
    var entry = Module.spVideo && Module.spVideo.entries[id];
    var text = entry ? entry.error : "no video is open";
    var bytes = lengthBytesUTF8(text) + 1;
    var out = _malloc(bytes);
    if (out) stringToUTF8(text, out, bytes);
    return out;
});

EM_JS(void, sp_video_info, (int id, double* out), {
    var entry = Module.spVideo && Module.spVideo.entries[id];
    var video = entry && entry.video;
    HEAPF64[out >> 3] = video ? video.videoWidth : 0;
    HEAPF64[(out >> 3) + 1] = video ? video.videoHeight : 0;
    HEAPF64[(out >> 3) + 2] = video && isFinite(video.duration) ? video.duration : 0;
});

// 0: a new frame is in pixels, 1: the frame there is still current, 2: the end, 3: an error.
EM_JS(int, sp_video_frame, (int id, double seconds, unsigned char* pixels, int width, int height), {
    var entry = Module.spVideo && Module.spVideo.entries[id];
    if (!entry || entry.state !== 1) return 3;
    var video = entry.video;
    if (video.ended) return 2;
    // Resuming puts the element back at the player's time; while playing it keeps its own clock
    // unless it is a second off (frames the page could not run, a seek elsewhere).
    var drift = Math.abs(video.currentTime - seconds);
    if (drift > (video.paused ? 0.25 : 1.0)) video.currentTime = seconds;
    if (video.paused) {
        video.play().catch(function(error) {
            if (error.name === "AbortError") return;  // paused again before it started
            entry.state = 2;
            entry.error = "the browser stopped playing it (" + error.message + ")";
        });
    }
    var key = entry.counted ? entry.frames : video.currentTime;
    if (key === entry.drawn) return 1;
    if (!entry.canvas) {
        entry.canvas = document.createElement("canvas");
        entry.context = entry.canvas.getContext("2d", { willReadFrequently: true });
    }
    if (entry.canvas.width !== width || entry.canvas.height !== height) {
        entry.canvas.width = width;
        entry.canvas.height = height;
    }
    entry.context.drawImage(video, 0, 0, width, height);
    HEAPU8.set(entry.context.getImageData(0, 0, width, height).data, pixels);
    entry.drawn = key;
    return 0;
});

EM_JS(void, sp_video_pause, (int id), {
    var entry = Module.spVideo && Module.spVideo.entries[id];
    if (entry && entry.video) entry.video.pause();
});

EM_JS(int, sp_video_rewind, (int id), {
    var entry = Module.spVideo && Module.spVideo.entries[id];
    if (!entry || entry.state !== 1) return 0;
    entry.video.currentTime = 0;
    entry.drawn = -1;
    return 1;
});

EM_JS(void, sp_video_close, (int id), {
    var entry = Module.spVideo && Module.spVideo.entries[id];
    if (!entry) return;
    delete Module.spVideo.entries[id];
    var video = entry.video;
    entry.video = null;
    if (video) {
        video.pause();
        video.removeAttribute("src");
        video.load();
    }
    if (entry.url) URL.revokeObjectURL(entry.url);
});
// clang-format on

namespace Engine {

WebVideoDecoder::~WebVideoDecoder() {
    Close();
}

VideoDecoderFactory WebVideoDecoder::Factory() {
    return [] { return std::make_unique<WebVideoDecoder>(); };
}

bool WebVideoDecoder::Open(const std::filesystem::path& path) {
    m_path.clear();
    m_error.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        m_error = "no such file";
        return false;
    }
    if (std::filesystem::file_size(path, ec) == 0 || ec) {
        m_error = "empty file";
        return false;
    }
    m_path = path;
    return true;
}

VideoOpenState WebVideoDecoder::OpenState() {
    assert(emscripten_is_main_runtime_thread() &&
           "WebVideoDecoder::OpenState makes a page element: call it on the main thread");
    if (m_path.empty()) {
        if (m_error.empty()) m_error = "no video is open";
        return VideoOpenState::Failed;
    }
    if (m_element == 0) m_element = sp_video_load(m_path.c_str());
    switch (sp_video_state(m_element)) {
        case kOpening:
            return VideoOpenState::Opening;
        case kReady:
            return VideoOpenState::Ready;
        default:
            return VideoOpenState::Failed;
    }
}

VideoInfo WebVideoDecoder::Info() const {
    if (m_element == 0) return {};
    double facts[3] = {0, 0, 0};
    sp_video_info(m_element, facts);
    return {static_cast<int>(facts[0]), static_cast<int>(facts[1]), facts[2], 0.0};
}

VideoFrameResult WebVideoDecoder::DecodeFrameAt(double seconds, Texture& into) {
    const VideoInfo info = Info();
    if (info.width <= 0 || info.height <= 0) {
        m_error = m_element ? PageError() : "no video is open";
        return VideoFrameResult::Error;
    }
    into.Resize(info.width, info.height);
    const int result =
        sp_video_frame(m_element, seconds, into.MutablePixels().data(), info.width, info.height);
    switch (result) {
        case 0:
            into.MarkChanged();
            return VideoFrameResult::Frame;
        case 1:
            return VideoFrameResult::Unchanged;
        case 2:
            return VideoFrameResult::EndOfStream;
        default:
            m_error = PageError();
            return VideoFrameResult::Error;
    }
}

void WebVideoDecoder::Pause() {
    if (m_element) sp_video_pause(m_element);
}

bool WebVideoDecoder::Rewind() {
    if (m_element && sp_video_rewind(m_element) == 1) return true;
    m_error = m_element ? PageError() : "no video is open";
    return false;
}

std::string WebVideoDecoder::LastError() const {
    if (!m_error.empty() || m_element == 0) return m_error;
    return PageError();
}

void WebVideoDecoder::Close() {
    if (m_element) sp_video_close(m_element);
    m_element = 0;
}

std::string WebVideoDecoder::PageError() const {
    char* text = sp_video_error(m_element);
    if (!text) return "out of memory";
    std::string error(text);
    std::free(text);
    return error;
}

}  // namespace Engine
