// Pictures as the game meets them: a sprite's file sized from its header (the layout needs the
// size before the pixels), and downloaded creatives decoded from memory. Any bytes must be read
// without undefined behaviour; a picture that decodes is whole and has the size its header said.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/media/image.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLog();
    std::string error;
    const auto header = Engine::ImageCodec::ReadSize(Fuzz::AsFile(data, size), &error);
    Fuzz::Check(header || !error.empty(), "an unreadable header says why");
    const auto image = Engine::ImageCodec::Decode(std::span(data, size), &error);
    Fuzz::Check(image || !error.empty(), "a picture that does not decode says why");
    if (!image) return 0;
    Fuzz::Check(image->IsValid(), "a decoded picture holds all its pixels");
    Fuzz::Check(header && header->first == image->width && header->second == image->height,
                "a decoded picture has the size its header gave",
                std::to_string(image->width) + "x" + std::to_string(image->height));
    return 0;
}
