#include "engine/media/texture_file.h"

#include <cstdio>
#include <vector>

#include "engine/media/error_out.h"
#include "engine/media/image.h"
#include "engine/media/image_shrinker.h"
#include "engine/media/texture.h"

#if defined(SP_PNG_ROWS)
#include <png.h>

#include <csetjmp>
#endif

namespace Engine {

namespace {

using Detail::SetError;

#if defined(SP_PNG_ROWS)

// libpng reports failures by a long jump back into the call that set it up; the functions that
// set one up below hold nothing with a destructor, so the jump skips none.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[200] = "unknown";
};

void OnPngError(png_structp png, png_const_charp text) {
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(read->message, sizeof read->message, "%s", text ? text : "unknown");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Reads the header and asks for 8-bit RGBA rows whatever the file holds; false on a bad header.
// `passes` is 1, or 7 for an interlaced file (whose rows come in several passes).
bool ReadHeader(PngRead& read, std::FILE* file, png_uint_32& width, png_uint_32& height,
                int& passes) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_init_io(read.png, file);
    png_read_info(read.png, read.info);
    width = png_get_image_width(read.png, read.info);
    height = png_get_image_height(read.png, read.info);
    png_set_expand(read.png);  // palette and low-bit grey to 8 bits, tRNS to alpha
    png_set_strip_16(read.png);
    png_set_gray_to_rgb(read.png);
    png_set_filler(read.png, 0xFF, PNG_FILLER_AFTER);  // opaque alpha where there is none
    passes = png_set_interlace_handling(read.png);
    png_read_update_info(read.png, read.info);
    return png_get_rowbytes(read.png, read.info) == static_cast<png_size_t>(width) * 4;
}

bool ReadRows(PngRead& read, png_bytepp rows) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_read_image(read.png, rows);
    png_read_end(read.png, nullptr);
    return true;
}

// Reads the rows of a file that is not interlaced one at a time into `row` and hands each to
// the shrinker.
bool ReadRowsShrunk(PngRead& read, png_bytep row, png_uint_32 height, ImageShrinker* shrinker) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(read.png, row, nullptr);
        shrinker->AddRow(row);
    }
    png_read_end(read.png, nullptr);
    return true;
}

// The rows of the file into `texture`, at its size: the file's own, or smaller (shrunk as they
// are read; an interlaced file is read whole first, as its rows come in passes).
bool ReadInto(PngRead& read, Texture& texture, png_uint_32 width, png_uint_32 height, int passes) {
    const auto words = texture.MutableWords();
    const bool shrunk = static_cast<png_uint_32>(texture.Width()) != width ||
                        static_cast<png_uint_32>(texture.Height()) != height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (!shrunk) {
        std::vector<png_bytep> rows(height);
        auto* bytes = reinterpret_cast<png_bytep>(words.data());
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = bytes + y * rowBytes;
        return ReadRows(read, rows.data());
    }
    ImageShrinker shrinker(static_cast<int>(width), static_cast<int>(height), texture.Width(),
                           texture.Height(), words);
    if (passes == 1) {
        std::vector<png_byte> row(rowBytes);
        return ReadRowsShrunk(read, row.data(), height, &shrinker);
    }
    std::vector<png_byte> whole(rowBytes * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = whole.data() + y * rowBytes;
    if (!ReadRows(read, rows.data())) return false;
    for (png_uint_32 y = 0; y < height; ++y) shrinker.AddRow(rows[y]);
    return true;
}

std::shared_ptr<Texture> LoadPng(std::FILE* file, const std::filesystem::path& path,
                                 std::string* error, float scale) {
    PngRead read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, OnPngError, OnPngWarning);
    read.info = read.png ? png_create_info_struct(read.png) : nullptr;
    if (!read.info) {
        png_destroy_read_struct(&read.png, nullptr, nullptr);
        SetError(error, path.string() + ": out of memory for the PNG reader");
        return nullptr;
    }
    std::shared_ptr<Texture> texture;
    png_uint_32 width = 0, height = 0;
    int passes = 1;
    std::string failure;
    if (!ReadHeader(read, file, width, height, passes)) {
        failure = std::string("not a decodable image: ") + read.message;
    } else if (width == 0 || height == 0) {
        failure = "not a decodable image: no pixels";
    } else if (static_cast<long long>(width) * height > ImageCodec::kMaxPixels) {
        // Refused from the header, before anything the size asks for is allocated.
        failure = "image too large: " + std::to_string(width) + "x" + std::to_string(height) +
                  " (at most " + std::to_string(ImageCodec::kMaxPixels) + " pixels)";
    } else {
        texture = std::make_shared<Texture>(
            ImageShrinker::ScaledSide(static_cast<int>(width), scale),
            ImageShrinker::ScaledSide(static_cast<int>(height), scale));
        if (!ReadInto(read, *texture, width, height, passes)) {
            failure = std::string("not a decodable image: ") + read.message;
            texture = nullptr;
        }
    }
    png_destroy_read_struct(&read.png, &read.info, nullptr);
    if (!texture) {
        SetError(error, path.string() + ": " + failure);
        return nullptr;
    }
    texture->MarkChanged();
    return texture;
}

bool IsPng(const unsigned char (&head)[8], std::size_t bytes) {
    return bytes == 8 && png_sig_cmp(head, 0, 8) == 0;
}
#else
// Without libpng (the web build) every file goes through the image codec.
bool IsPng(const unsigned char (&)[8], std::size_t) {
    return false;
}

std::shared_ptr<Texture> LoadPng(std::FILE*, const std::filesystem::path&, std::string*, float) {
    return nullptr;
}
#endif

// A decoded image as a texture, shrunk to `scale`.
std::shared_ptr<Texture> ShrunkTexture(const Image& image, float scale) {
    const int w = ImageShrinker::ScaledSide(image.width, scale);
    const int h = ImageShrinker::ScaledSide(image.height, scale);
    if (w == image.width && h == image.height) return Texture::FromImage(image);
    auto texture = std::make_shared<Texture>(w, h);
    ImageShrinker shrinker(image.width, image.height, w, h, texture->MutableWords());
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) shrinker.AddRow(image.pixels.data() + y * rowBytes);
    texture->MarkChanged();
    return texture;
}

}  // namespace

std::shared_ptr<Texture> TextureFile::Load(const std::filesystem::path& path,
                                           std::string* error, float scale) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        SetError(error, "cannot open image file " + path.string());
        return nullptr;
    }
    unsigned char head[8] = {};
    const std::size_t bytes = std::fread(head, 1, sizeof head, file);
    if (IsPng(head, bytes)) {
        std::rewind(file);
        auto texture = LoadPng(file, path, error, scale);
        std::fclose(file);
        return texture;
    }
    std::fclose(file);
    const auto image = ImageCodec::LoadFile(path, error);
    return image ? ShrunkTexture(*image, scale) : nullptr;
}

}  // namespace Engine
