#pragma once
// A component that plays a local video file into a Texture.
// Prepare opens the file as a background task (background_task.h); the result is taken on the
// main thread, in the main-thread phase of a later frame, and reported (prepareCompleted or
// errorReceived) in the media step; a decoder that goes on opening in the platform's own time
// (the browser's) is asked each frame until it is ready or has failed. Playback advances on the
// unscaled clock, so a video keeps playing while the game's time scale is 0. A missing or
// damaged file never prepares: it is logged and errorReceived is called. A player whose object
// is being destroyed reports nothing more.
// Thread safety: main thread only (the background work only touches the decoder it opens).

#include <functional>
#include <memory>
#include <string>

#include "engine/core/background_task.h"
#include "engine/core/component.h"
#include "engine/media/video_decoder.h"

namespace Engine {

class Texture;

class VideoPlayer : public Behaviour {
public:
    /// Called with the player when it is prepared, started, or reaches its end.
    using EventHandler = std::function<void(VideoPlayer&)>;
    /// Called with the player and the reason when it cannot prepare or decode.
    using ErrorHandler = std::function<void(VideoPlayer&, const std::string&)>;

    VideoPlayer();
    /// Copies url, looping and playOnAwake; the copy is not prepared. Callbacks are not copied.
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;

    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

    /// The file to play (a local path or a "file://" URL).
    const std::string& url() const { return m_url; }
    /// Sets the file; stops and unprepares the current one when it differs.
    void SetUrl(std::string url);
    /// Whether playback starts again at the end.
    bool isLooping() const { return m_looping; }
    /// Sets looping.
    void SetLooping(bool looping) { m_looping = looping; }
    /// Whether the player plays once it becomes active (off by default).
    bool playOnAwake() const { return m_playOnAwake; }
    /// Sets playOnAwake.
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }

    /// Starts opening the file in the background; no effect while preparing or prepared.
    void Prepare();
    /// Whether the file is open and its first frame is in the texture.
    bool isPrepared() const { return m_prepared; }
    /// Whether a Prepare is running.
    bool isPreparing() const { return m_job != nullptr; }
    /// Starts or resumes playback (preparing first when needed); after the end it starts over.
    void Play();
    /// Pauses playback at the current time.
    void Pause();
    /// Stops playback, goes back to the start and releases the file (isPrepared turns false).
    void Stop();
    /// Whether the video is playing (not paused, stopped or at its end).
    bool isPlaying() const { return m_playing; }
    /// Current playback time in seconds.
    double time() const { return m_time; }
    /// Length of the video in seconds (0 until prepared).
    double length() const { return m_info.duration; }

    /// The texture the frames are written into (exists from construction; 0x0 until prepared).
    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    /// Width of the video in pixels (0 until prepared).
    int width() const { return m_info.width; }
    /// Height of the video in pixels (0 until prepared).
    int height() const { return m_info.height; }

    /// Called once the player is prepared.
    EventHandler prepareCompleted;
    /// Called when playback starts.
    EventHandler started;
    /// Called when playback reaches the end (each time, with looping).
    EventHandler loopPointReached;
    /// Called when preparing or decoding fails.
    ErrorHandler errorReceived;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Delivers finished prepares and advances every playing player by the unscaled delta.
    /// The engine calls it once per frame.
    static void StepAll(double unscaledDeltaSeconds);

private:
    struct PrepareJob;

    void Step(double unscaledDeltaSeconds);
    void FinishPrepare();
    void Advance(double deltaSeconds);
    bool Restart();
    void Fail(const std::string& reason);

    std::string m_url;
    bool m_looping = false;
    bool m_playOnAwake = false;
    bool m_prepared = false;
    bool m_playing = false;
    bool m_playWhenPrepared = false;
    bool m_pausedByDisable = false;
    bool m_ended = false;  // a non-looping video reached its end
    double m_time = 0.0;
    VideoInfo m_info;
    std::shared_ptr<Texture> m_texture;
    std::unique_ptr<VideoDecoder> m_decoder;
    std::shared_ptr<PrepareJob> m_job;
    BackgroundTask m_opening;
};

}  // namespace Engine
