#include "engine/media/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

// jpeglib.h needs the size_t and FILE declarations before it.
#include <jpeglib.h>

namespace Engine {
namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to
// the decode call. Warnings about damaged data are not printed; the picture decodes on.
struct ErrorJump {
    jpeg_error_mgr manager{};
    std::jmp_buf back{};
    char message[JMSG_LENGTH_MAX] = "";
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    auto* jump = reinterpret_cast<ErrorJump*>(info->err);
    info->err->format_message(info, jump->message);
    std::longjmp(jump->back, 1);
}

void IgnoreMessage(j_common_ptr) {}

// Adobe CMYK pictures are stored inverted: the decoder's values are 255 - ink, so each colour
// is the channel times the black channel.
void CmykRowToRgba(const std::uint8_t* cmyk, std::uint8_t* rgba, int width) {
    for (int x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
        const int k = cmyk[3];
        rgba[0] = static_cast<std::uint8_t>(cmyk[0] * k / 255);
        rgba[1] = static_cast<std::uint8_t>(cmyk[1] * k / 255);
        rgba[2] = static_cast<std::uint8_t>(cmyk[2] * k / 255);
        rgba[3] = 255;
    }
}

// What one decode keeps outside the jump: nothing that lives on this frame changes after
// setjmp, so the jump leaves every object whole.
struct Decoding {
    jpeg_decompress_struct info{};
    ErrorJump jump;
    Image image;
    std::vector<std::uint8_t> row;
};

void JumpOnErrors(Decoding& d) {
    d.info.err = jpeg_std_error(&d.jump.manager);
    d.jump.manager.error_exit = JumpBack;
    d.jump.manager.output_message = IgnoreMessage;
}

}  // namespace

std::optional<std::pair<int, int>> ReadJpegSize(std::span<const std::uint8_t> bytes,
                                                std::string* error) {
    const auto d = std::make_unique<Decoding>();
    JumpOnErrors(*d);
    if (setjmp(d->jump.back) != 0) {
        jpeg_destroy_decompress(&d->info);
        if (error) *error = std::string("not a decodable image: ") + d->jump.message;
        return std::nullopt;
    }
    jpeg_create_decompress(&d->info);
    jpeg_mem_src(&d->info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d->info, TRUE);
    const std::pair<int, int> size{static_cast<int>(d->info.image_width),
                                   static_cast<int>(d->info.image_height)};
    jpeg_destroy_decompress(&d->info);
    return size;
}

std::optional<Image> DecodeJpeg(std::span<const std::uint8_t> bytes, long long maxPixels,
                                std::string* error) {
    const auto d = std::make_unique<Decoding>();
    JumpOnErrors(*d);
    if (setjmp(d->jump.back) != 0) {
        jpeg_destroy_decompress(&d->info);
        if (error) *error = std::string("not a decodable image: ") + d->jump.message;
        return std::nullopt;
    }
    jpeg_create_decompress(&d->info);
    jpeg_mem_src(&d->info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d->info, TRUE);
    const long long width = d->info.image_width;
    const long long height = d->info.image_height;
    if (width * height > maxPixels) {
        jpeg_destroy_decompress(&d->info);
        if (error) {
            *error = "image too large: " + std::to_string(width) + "x" + std::to_string(height) +
                     " (at most " + std::to_string(maxPixels) + " pixels)";
        }
        return std::nullopt;
    }
    const bool cmyk = d->info.jpeg_color_space == JCS_CMYK || d->info.jpeg_color_space == JCS_YCCK;
    d->info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&d->info);
    const int outWidth = static_cast<int>(d->info.output_width);
    const int outHeight = static_cast<int>(d->info.output_height);
    d->image.width = outWidth;
    d->image.height = outHeight;
    d->image.pixels.assign(static_cast<std::size_t>(outWidth) * outHeight * 4, 0);
    d->row.assign(static_cast<std::size_t>(outWidth) * 4, 0);
    while (d->info.output_scanline < d->info.output_height) {
        std::uint8_t* out = d->image.pixels.data() +
                            static_cast<std::size_t>(d->info.output_scanline) * outWidth * 4;
        JSAMPROW rowPointer = cmyk ? d->row.data() : out;
        jpeg_read_scanlines(&d->info, &rowPointer, 1);
        if (cmyk) CmykRowToRgba(d->row.data(), out, outWidth);
    }
    jpeg_finish_decompress(&d->info);
    jpeg_destroy_decompress(&d->info);
    if (!d->image.IsValid()) {
        if (error) *error = "not a decodable image: no pixels";
        return std::nullopt;
    }
    return std::move(d->image);
}

}  // namespace Engine
