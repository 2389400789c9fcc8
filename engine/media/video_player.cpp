#include "engine/media/video_player.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/media/media_services.h"
#include "engine/media/texture.h"

namespace Engine {

namespace {

// Built on first use, so the list exists before the first player adds itself.
std::vector<VideoPlayer*>& Players() {
    static std::vector<VideoPlayer*> players;
    return players;
}

// "file://" URLs name local files; any other scheme is refused.
std::optional<std::string> LocalPath(const std::string& url, std::string& reason) {
    constexpr std::string_view kFile = "file://";
    if (url.rfind(kFile, 0) == 0) return url.substr(kFile.size());
    if (url.find("://") != std::string::npos) {
        reason = "only local files can be played: " + url;
        return std::nullopt;
    }
    if (url.empty()) {
        reason = "no video file set";
        return std::nullopt;
    }
    return url;
}

}  // namespace

// Filled by the background work; read on the main thread once the task has completed (`done`).
struct VideoPlayer::PrepareJob {
    std::unique_ptr<VideoDecoder> decoder;
    std::string path;
    bool ok = false;
    std::string error;
    bool done = false;

    // Whether the decoder is still loading what it opened (the browser's goes on after Open);
    // a failure found then makes this a failed job.
    bool StillOpening() {
        if (!ok) return false;
        const VideoOpenState state = decoder->OpenState();
        if (state == VideoOpenState::Failed) {
            ok = false;
            error = decoder->LastError();
        }
        return state == VideoOpenState::Opening;
    }
};

VideoPlayer::VideoPlayer() : m_texture(std::make_shared<Texture>(0, 0)) {
    Players().push_back(this);
}

// Copies the settings but not the playback state: the copy gets an empty texture of its own and
// has to prepare for itself.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Behaviour(other),
      m_url(other.m_url),
      m_looping(other.m_looping),
      m_playOnAwake(other.m_playOnAwake),
      m_texture(std::make_shared<Texture>(0, 0)) {
    Players().push_back(this);
}

VideoPlayer::~VideoPlayer() {
    std::erase(Players(), this);
}

void VideoPlayer::SetUrl(std::string url) {
    if (url == m_url) return;
    Stop();
    m_url = std::move(url);
}

void VideoPlayer::Prepare() {
    if (m_prepared || m_job) return;
    std::string reason;
    const auto path = LocalPath(m_url, reason);
    auto decoder = MediaServices::NewVideoDecoder();
    if (!decoder && path) reason = "no video decoder installed";
    auto job = std::make_shared<PrepareJob>();
    job->decoder = std::move(decoder);
    job->path = path.value_or("");
    job->error = reason;
    m_job = job;
    if (!path || !job->decoder) {
        job->done = true;  // reported in the next media step, like any other failure
        return;
    }
    // Opening reads and probes the file: kept off the main thread. A stopped or destroyed
    // player cancels the task, and the decoder it opened goes with the work.
    m_opening.Start(
        handle(),
        [job](std::stop_token) {
            job->ok = job->decoder->Open(job->path);
            if (!job->ok) job->error = job->decoder->LastError();
        },
        [job] { job->done = true; });
}

void VideoPlayer::Play() {
    // A request made while inactive is dropped, not remembered for later.
    if (!IsActiveAndEnabled()) return;
    if (!m_prepared) {
        m_playWhenPrepared = true;
        Prepare();
        return;
    }
    if (m_playing) return;
    // Only a video that ran to its end is rewound; a paused one carries on from m_time.
    if (m_ended && !Restart()) return;
    m_playing = true;
    if (started) started(*this);
}

void VideoPlayer::Pause() {
    m_playing = false;
    m_playWhenPrepared = false;
    if (m_decoder) m_decoder->Pause();
}

void VideoPlayer::Stop() {
    m_playing = false;
    m_playWhenPrepared = false;
    m_pausedByDisable = false;
    m_ended = false;
    m_prepared = false;
    m_time = 0.0;
    // A running prepare is abandoned: its result is dropped when the work ends.
    m_opening.Cancel();
    m_job.reset();
    m_decoder.reset();
    m_info = VideoInfo{};
}

void VideoPlayer::OnEnable() {
    if (m_pausedByDisable) {
        m_pausedByDisable = false;
        Play();
        return;
    }
    if (m_playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    if (!m_playing) return;
    m_playing = false;
    m_pausedByDisable = true;
    if (m_decoder) m_decoder->Pause();
}

void VideoPlayer::OnDestroy() {
    Stop();
}

void VideoPlayer::StepAll(double unscaledDeltaSeconds) {
    // Callbacks may create or destroy players: walk a copy and skip the ones gone meanwhile.
    const std::vector<VideoPlayer*> players = Players();
    for (VideoPlayer* player : players) {
        if (std::find(Players().begin(), Players().end(), player) == Players().end()) continue;
        player->Step(unscaledDeltaSeconds);
    }
}

void VideoPlayer::Step(double unscaledDeltaSeconds) {
    // A player going away at the end of this frame reports nothing more.
    if (IsPendingDestroy() || (gameObject() && gameObject()->IsPendingDestroy())) return;
    if (m_job && m_job->done) {
        if (m_job->StillOpening()) return;  // asked again next frame
        FinishPrepare();
        return;  // the first frame is shown this frame; time runs from the next one
    }
    if (m_playing) Advance(unscaledDeltaSeconds);
}

void VideoPlayer::FinishPrepare() {
    auto job = std::move(m_job);
    if (!job->ok) {
        Fail("cannot prepare " + m_url + ": " + job->error);
        return;
    }
    m_decoder = std::move(job->decoder);
    m_info = m_decoder->Info();
    m_time = 0.0;
    m_ended = false;
    if (m_decoder->DecodeFrameAt(0.0, *m_texture) == VideoFrameResult::Error) {
        Fail("cannot decode " + m_url + ": " + m_decoder->LastError());
        return;
    }
    m_prepared = true;
    if (prepareCompleted) prepareCompleted(*this);
    if (m_playWhenPrepared && m_prepared) {
        m_playWhenPrepared = false;
        Play();
    }
}

void VideoPlayer::Advance(double deltaSeconds) {
    if (!m_decoder) return;
    m_time += std::max(0.0, deltaSeconds);
    const VideoFrameResult result = m_decoder->DecodeFrameAt(m_time, *m_texture);
    if (result == VideoFrameResult::Error) {
        Fail("cannot decode " + m_url + ": " + m_decoder->LastError());
        return;
    }
    if (result != VideoFrameResult::EndOfStream) return;
    if (m_looping) {
        m_time = 0.0;
        if (!m_decoder->Rewind()) {
            Fail("cannot loop " + m_url + ": " + m_decoder->LastError());
            return;
        }
        m_decoder->DecodeFrameAt(0.0, *m_texture);
    } else {
        m_playing = false;
        m_ended = true;
        m_decoder->Pause();
    }
    if (loopPointReached) loopPointReached(*this);
}

bool VideoPlayer::Restart() {
    m_ended = false;
    m_time = 0.0;
    if (!m_decoder || !m_decoder->Rewind()) {
        Fail("cannot play " + m_url + " again: " + (m_decoder ? m_decoder->LastError() : ""));
        return false;
    }
    m_decoder->DecodeFrameAt(0.0, *m_texture);
    return true;
}

void VideoPlayer::Fail(const std::string& reason) {
    Log::Error("VideoPlayer: " + reason);
    m_playing = false;
    m_playWhenPrepared = false;
    m_prepared = false;
    m_decoder.reset();
    m_info = VideoInfo{};
    // Comes last, once the state is cleared, so the handler can set another URL or prepare again.
    if (errorReceived) errorReceived(*this, reason);
}

}  // namespace Engine
