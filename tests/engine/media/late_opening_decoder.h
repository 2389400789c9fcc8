#pragma once
// Test helper: a video decoder that opens in its own time, as the browser's does: Opening for a
// number of polls, then how it ends; one green 8x6 frame; a count of the pauses it was told of.

#include <memory>
#include <string>

#include "engine/media/texture.h"
#include "engine/media/video_decoder.h"

namespace Engine::Testing {

struct LateDecoderRecord {
    int opensAfterPolls = 3;
    VideoOpenState opensAs = VideoOpenState::Ready;
    int polls = 0;
    int pauses = 0;
};

class LateOpeningDecoder final : public VideoDecoder {
public:
    explicit LateOpeningDecoder(std::shared_ptr<LateDecoderRecord> record)
        : m_record(std::move(record)) {}
    bool Open(const std::filesystem::path&) override { return true; }
    VideoOpenState OpenState() override {
        if (++m_record->polls < m_record->opensAfterPolls) return VideoOpenState::Opening;
        return m_record->opensAs;
    }
    VideoInfo Info() const override { return {8, 6, 10.0, 0.0}; }
    VideoFrameResult DecodeFrameAt(double, Texture& into) override {
        into.Resize(8, 6);
        into.Fill(Color(0, 1, 0));
        return VideoFrameResult::Frame;
    }
    void Pause() override { ++m_record->pauses; }
    bool Rewind() override { return true; }
    std::string LastError() const override { return "the page cannot play this video"; }

private:
    std::shared_ptr<LateDecoderRecord> m_record;  // outlives the test when the player does
};

/// A factory of these decoders, all reporting to one record.
inline VideoDecoderFactory LateOpeningDecoders(std::shared_ptr<LateDecoderRecord> record) {
    return [record] { return std::make_unique<LateOpeningDecoder>(record); };
}

}  // namespace Engine::Testing
