/*
 * Turns PNG and JPEG bytes into RGBA8 pictures, reads their sizes, and writes pictures back as
 * PNG. Bytes pass a gate on signature and structure before a decoder sees them, and the declared
 * size is checked before pixels are allocated. LoadFile is a file read in front of Decode, and
 * SavePng puts a file write behind EncodePng. Failures come back as an empty result or false, with
 * the reason passed through SetError; no state is kept between calls.
 */
#include "engine/media/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/media/error_out.h"
#include "engine/media/jpeg_tables.h"
#include "engine/media/png_chunks.h"
#ifdef SP_JPEG_LIBRARY
#include "engine/media/jpeg_decoder.h"
#endif

namespace Engine {

namespace {

using Detail::SetError;

constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kJpeg[] = {0xff, 0xd8, 0xff};

// The length test must come first: std::equal walks the whole magic, so shorter input would be
// read past its end. Three bytes can match kJpeg but never the eight of kPng.
bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// The two formats the game reads. The decoder library knows several more (TGA, PSD, GIF, HDR,
// PNM ...); bytes from a download or a damaged file never reach those.
bool IsPngOrJpeg(std::span<const std::uint8_t> head) {
    return StartsWith(head, kPng) || StartsWith(head, kJpeg);
}

// Bytes the decoder may be given: PNG whose chunks fit in it, or JPEG whose Huffman tables fit
// the decoder's arrays.
std::optional<std::string> RefusalOf(std::span<const std::uint8_t> bytes) {
    // The result is inverted from a usual check: a string is the reason to refuse, nullopt lets
    // the bytes through. The signature decides which structural check runs.
    if (!IsPngOrJpeg(bytes)) return "not a PNG or JPEG image";
    if (StartsWith(bytes, kJpeg) && !JpegHuffmanTablesFit(bytes)) {
        return "damaged JPEG image: a Huffman table of more than 256 codes, or a scan without its "
               "table";
    }
    if (StartsWith(bytes, kPng) && !PngChunksFit(bytes)) {
        return "damaged PNG image: a chunk longer than the bytes that follow it";
    }
    return std::nullopt;
}

// Callback for the PNG writer, with context pointing at the output vector. It appends, so the
// result is complete however many pieces the writer delivers.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool Image::IsValid() const {
    // The sides are tested first, so a negative one never reaches the unsigned product. A 2x3
    // picture needs exactly 2 * 3 * 4 = 24 bytes.
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

Color Image::GetPixel(int x, int y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    // Rows are packed without padding: in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 +
    // 3) * 4 = 92.
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::optional<Image> ImageCodec::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) {
        SetError(error, "no image bytes");
        return std::nullopt;
    }
    // The decoder takes its length as an int, so this keeps the casts below from changing the
    // value.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        SetError(error, "image data too large");
        return std::nullopt;
    }
    if (const auto refusal = RefusalOf(bytes)) {
        SetError(error, *refusal);
        return std::nullopt;
    }
    int width = 0, height = 0, channels = 0;
    // The size comes from the header alone; the decoder would allocate for it before reading a
    // single pixel.
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                              &channels) &&
        static_cast<long long>(width) * height > kMaxPixels) {
        // The limit is on the product, not on either side: 16384x1024 is exactly 16777216 pixels
        // and passes, 5000x4000 is 20000000 and is refused. When the header can't be read this
        // branch is skipped, and the decode below reports the error.
        SetError(error, "image too large: " + std::to_string(width) + "x" + std::to_string(height) +
                            " (at most " + std::to_string(kMaxPixels) + " pixels)");
        return std::nullopt;
    }
#ifdef SP_JPEG_LIBRARY
    // The library parses the header itself, so it gets the pixel limit too and applies it to the
    // size it finds.
    if (StartsWith(bytes, kJpeg)) return DecodeJpeg(bytes, kMaxPixels, error);
#endif
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and isn't used.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                          &height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        SetError(error, std::string("not a decodable image: ") + (reason ? reason : "unknown"));
        return std::nullopt;
    }
    if (width <= 0 || height <= 0) {
        stbi_image_free(data);
        SetError(error, "not a decodable image: no pixels");
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    // The pixels are copied because the decoder's buffer must go back through stbi_image_free,
    // while the vector owns its own memory.
    image.pixels.assign(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    return image;
}

std::optional<Image> ImageCodec::LoadFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open image file " + path.string());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // A local reason is used so that the path can be put in front of it, even when the caller
    // passed no error pointer.
    std::string reason;
    auto image = Decode(bytes, &reason);
    if (!image) SetError(error, path.string() + ": " + reason);
    return image;
}

std::optional<std::pair<int, int>> ImageCodec::ReadSize(const std::filesystem::path& path,
                                                        std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        SetError(error, "cannot open image file " + path.string());
        return std::nullopt;
    }
    std::uint8_t head[8] = {};
    // A file shorter than eight bytes gives a shorter span, which StartsWith then measures
    // correctly.
    const std::size_t headBytes = std::fread(head, 1, sizeof head, file);
    const std::span headSpan(head, headBytes);
    if (!IsPngOrJpeg(headSpan)) {
        std::fclose(file);
        SetError(error, path.string() + ": not a PNG or JPEG image");
        return std::nullopt;
    }
    // The signature test moved the file position, and both branches below need the file from its
    // first byte.
    std::rewind(file);
    int width = 0, height = 0, channels = 0;
    int ok = 0;
    if (StartsWith(headSpan, kJpeg)) {
        // The decoder reads a JPEG's tables before its size, so the tables are checked first.
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[64 * 1024];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        std::fclose(file);
        if (const auto refusal = RefusalOf(bytes)) {
            SetError(error, path.string() + ": " + *refusal);
            return std::nullopt;
        }
#ifdef SP_JPEG_LIBRARY
        // The size the decoder itself will find.
        std::string reason;
        const auto size = ReadJpegSize(bytes, &reason);
        if (!size) SetError(error, path.string() + ": " + reason);
        return size;
#endif
        // The size test short-circuits, so the cast to int only happens when the length fits.
        ok = bytes.size() <= static_cast<std::size_t>(INT32_MAX) &&
             stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                   &channels);
    } else {
        // For a PNG only the header is consulted. kMaxPixels isn't applied in this function, so a
        // size returned here may still be refused by Decode.
        ok = stbi_info_from_file(file, &width, &height, &channels);
        std::fclose(file);
    }
    if (!ok || width <= 0 || height <= 0) {
        const char* reason = stbi_failure_reason();
        SetError(error,
                 path.string() + ": not a decodable image: " + (reason ? reason : "unknown"));
        return std::nullopt;
    }
    return std::pair{width, height};
}

std::vector<std::uint8_t> ImageCodec::EncodePng(const Image& image) {
    std::vector<std::uint8_t> out;
    if (!image.IsValid()) return out;
    const int ok = stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4,
                                          image.pixels.data(), image.width * 4);
    // Clearing drops partial output, so an empty vector is the one sign of failure that SavePng
    // has to test.
    if (!ok) out.clear();
    return out;
}

bool ImageCodec::SavePng(const Image& image, const std::filesystem::path& path,
                         std::string* error) {
    // Encoding comes before any file is opened, so an invalid image leaves an existing file
    // untouched.
    const auto bytes = EncodePng(image);
    if (bytes.empty()) {
        SetError(error, "invalid image, nothing written to " + path.string());
        return false;
    }
    auto temp = path;
    // Appends to the whole name, "a.png" becoming "a.png.tmp", which keeps the temporary in the
    // target's directory for the rename.
    temp += ".tmp";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            SetError(error, "cannot write " + temp.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        SetError(error, "cannot replace " + path.string());
        return false;
    }
    return true;
}

}  // namespace Engine
