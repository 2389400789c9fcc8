/*
 * Tries a file by decoding its frame at time 0 with a throwaway decoder; the immediate and the
 * delayed path end in the same test.
 */
#include "engine/media/video_file_check.h"

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/media/media_services.h"
#include "engine/media/texture.h"
#include "engine/media/video_decoder.h"

namespace Engine {
namespace {

// The answer for a decoder whose file has finished opening.
std::string FirstFrameProblem(VideoDecoder& decoder) {
    if (decoder.OpenState() == VideoOpenState::Failed) return decoder.LastError();
    const std::uint8_t blank[4] = {0, 0, 0, 0};
    auto texture = Texture::FromPixels(1, 1, blank);
    // EndOfStream counts as a problem too: a file that opens but has no picture at 0 s is refused.
    if (decoder.DecodeFrameAt(0, *texture) != VideoFrameResult::Frame) {
        return "no frame: " + decoder.LastError();
    }
    return {};
}

// Both parameters are taken by value: the coroutine outlives the call that starts it, so
// references would dangle.
Routine AwaitOpened(std::shared_ptr<VideoDecoder> decoder, std::function<void(std::string)> done) {
    co_await WaitUntil([decoder] { return decoder->OpenState() != VideoOpenState::Opening; });
    done(FirstFrameProblem(*decoder));
}

}  // namespace

void CheckVideoFile(Behaviour& host, const std::filesystem::path& path,
                    std::function<void(std::string problem)> done) {
    std::unique_ptr<VideoDecoder> decoder = MediaServices::NewVideoDecoder();
    if (!decoder) return done({});
    if (!decoder->Open(path)) return done(decoder->LastError());
    // Failed also takes this branch, and FirstFrameProblem turns it into the decoder's error text.
    if (decoder->OpenState() != VideoOpenState::Opening) return done(FirstFrameProblem(*decoder));
    host.StartRoutine(AwaitOpened(std::move(decoder), std::move(done)));
}

}  // namespace Engine
