// icon_maker --svg FILE --out DIR --name NAME --sizes 16,32,...
// Renders one SVG drawing as square PNG icons, one per size, into DIR/<size>x<size>/NAME.png
// (the hicolor theme's layout). Build time only.

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One bad entry empties the whole list, which main() answers with the usage text.
std::vector<int> ParseSizes(const std::string& text) {
    std::vector<int> sizes;
    std::size_t start = 0;
    // With <=, an empty text or a trailing comma gets one more round on an empty number, which
    // from_chars rejects. For "16,32", start goes 0, 3, 6 and the loop ends, as 6 is past the
    // length 5.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        int size = 0;
        const auto [end, ec] = std::from_chars(text.data() + start, text.data() + comma, size);
        // from_chars stops at the first non-digit without an error, so "16x" is caught only by
        // comparing end with the comma.
        if (ec != std::errc() || end != text.data() + comma || size < 8 || size > 4096) return {};
        sizes.push_back(size);
        start = comma + 1;
    }
    return sizes;
}

// Draws the whole document fitted into a size x size square; false with a message on failure.
bool RenderIcon(RsvgHandle* svg, int size, const std::filesystem::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    GError* error = nullptr;
    bool ok = rsvg_handle_render_document(svg, cr, &viewport, &error) != 0;
    if (!ok) {
        std::fprintf(stderr, "icon_maker: rendering failed: %s\n", error ? error->message : "?");
        g_clear_error(&error);
    }
    // The context holds its own reference to the surface, so the surface outlives it and can still
    // be written below.
    cairo_destroy(cr);
    std::error_code ec;
    // The error code is not looked at here: a directory that cannot be made shows up as the failed
    // PNG write.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ok && cairo_surface_write_to_png(surface, file.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "icon_maker: cannot write %s\n", file.c_str());
        ok = false;
    }
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string svgPath, outDir, name, sizesText;
    // Arguments are read in pairs, and i + 1 < argc guarantees a value for each option. Unknown
    // options are skipped with their value, a lone last argument is ignored, and a repeated option
    // keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--svg")
            svgPath = argv[i + 1];
        else if (arg == "--out")
            outDir = argv[i + 1];
        else if (arg == "--name")
            name = argv[i + 1];
        else if (arg == "--sizes")
            sizesText = argv[i + 1];
    }
    const std::vector<int> sizes = ParseSizes(sizesText);
    if (svgPath.empty() || outDir.empty() || name.empty() || sizes.empty()) {
        std::fprintf(stderr,
                     "usage: icon_maker --svg FILE --out DIR --name NAME --sizes 16,32,...\n");
        return 2;
    }
    GError* error = nullptr;
    // The drawing is parsed once, and the same handle is rendered at each size.
    RsvgHandle* svg = rsvg_handle_new_from_file(svgPath.c_str(), &error);
    if (svg == nullptr) {
        std::fprintf(stderr, "icon_maker: %s: %s\n", svgPath.c_str(), error ? error->message : "?");
        g_clear_error(&error);
        return 1;
    }
    int status = 0;
    for (const int size : sizes) {
        const auto file = std::filesystem::path(outDir) /
                          (std::to_string(size) + "x" + std::to_string(size)) / (name + ".png");
        // A failed size does not stop the others; the exit code is 1 if at least one failed, while
        // 2 is kept for wrong arguments.
        if (!RenderIcon(svg, size, file)) status = 1;
    }
    g_object_unref(svg);
    return status;
}
