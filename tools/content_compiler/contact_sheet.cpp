/*
 * Lays out the rendered sprites as a grid of thumbnails and saves it as one PNG. A flat list of
 * sprite pointers is gathered first, which fixes the number of rows and so the size of the sheet;
 * each entry is then painted into the cell its index gives. The images are read back from the
 * output folder, so all sprites must have been written before the sheet is drawn.
 */
#include "tools/content_compiler/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ContentCompiler {
namespace {

constexpr int kColumns = 8;
constexpr int kThumb = 220;
constexpr int kLabel = 26;
constexpr int kGap = 12;
constexpr int kCellWidth = kThumb + kGap;
// A cell is 232 wide and 258 high: the thumbnail, a label band below it, and the gap to the next
// cell.
constexpr int kCellHeight = kThumb + kLabel + kGap;

// The pointers lead into content, which must stay unchanged while the list is in use. Piece
// sprites are not listed.
std::vector<const CompiledSprite*> SheetEntries(const CompiledContent& content) {
    std::vector<const CompiledSprite*> entries;
    for (const auto& topics : content.modes) {
        for (const CompiledTopic& topic : topics) {
            for (const CompiledPicture& picture : topic.pictures) {
                entries.push_back(&picture.full);
                entries.push_back(&picture.sprite);
                if (picture.hasPreview) entries.push_back(&picture.preview);
            }
        }
    }
    for (const auto* frames : {&content.squareFrames, &content.wideFrames}) {
        for (const CompiledFrame& frame : *frames) entries.push_back(&frame.sprite);
    }
    for (const auto* sprites : {&content.topics, &content.backgrounds, &content.ui}) {
        for (const CompiledSprite& sprite : *sprites) entries.push_back(&sprite);
    }
    return entries;
}

// A checkerboard shows which parts of a sprite are transparent.
void PaintChecker(cairo_t* cr, double x, double y) {
    // Must divide kThumb evenly: 220 / 20 gives 11 squares a side, and a remainder would leave an
    // unpainted strip.
    constexpr int kSquare = 20;
    for (int row = 0; row < kThumb / kSquare; ++row) {
        for (int col = 0; col < kThumb / kSquare; ++col) {
            const double tone = (row + col) % 2 == 0 ? 0.86 : 0.95;
            cairo_set_source_rgb(cr, tone, tone, tone);
            cairo_rectangle(cr, x + col * kSquare, y + row * kSquare, kSquare, kSquare);
            cairo_fill(cr);
        }
    }
}

void PaintThumb(cairo_t* cr, const CompiledSprite& sprite, const std::filesystem::path& outputRoot,
                double x, double y) {
    PaintChecker(cr, x, y);
    cairo_surface_t* image =
        cairo_image_surface_create_from_png((outputRoot / sprite.file).c_str());
    // An image that cannot be loaded leaves the bare checkerboard with its label, so the gap is
    // visible on the sheet. Cairo returns an error surface in that case, not null, so the destroy
    // call below holds for both outcomes.
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        const double w = cairo_image_surface_get_width(image);
        const double h = cairo_image_surface_get_height(image);
        // The smaller ratio fits the whole image. A 440 x 220 image gets scale 0.5, becomes 220 x
        // 110 and is moved down by 55 to sit in the middle.
        const double scale = std::min(kThumb / w, kThumb / h);
        // Save and restore confine the shift and scale to this image; otherwise the label and all
        // later cells would be drawn in the changed coordinates.
        cairo_save(cr);
        cairo_translate(cr, x + (kThumb - w * scale) / 2, y + (kThumb - h * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(image);
    cairo_set_source_rgb(cr, 0.15, 0.12, 0.2);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 15);
    cairo_move_to(cr, x + 2, y + kThumb + 18);
    cairo_show_text(cr, sprite.sprite.c_str());
}

}  // namespace

bool WriteContactSheet(const CompiledContent& content, const std::filesystem::path& outputRoot,
                       const std::filesystem::path& sheetPath) {
    const std::vector<const CompiledSprite*> entries = SheetEntries(content);
    // Division rounded up: 17 entries give (17 + 7) / 8 = 3 rows. No entries give 0, raised to 1
    // so the sheet still has a height.
    const int rows = std::max<int>(1, (static_cast<int>(entries.size()) + kColumns - 1) / kColumns);
    cairo_surface_t* sheet = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, kColumns * kCellWidth + kGap, rows * kCellHeight + kGap);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entry 10 falls in column 2 of row 1, so x = 12 + 2 * 232 = 476 and y = 12 + 258 = 270.
        const double x = kGap + static_cast<double>(i % kColumns) * kCellWidth;
        const double y = kGap + static_cast<double>(i / kColumns) * kCellHeight;
        PaintThumb(cr, *entries[i], outputRoot, x, y);
    }
    cairo_destroy(cr);
    // A sheet that could not be created carries its error status to this call, so that failure
    // also comes back as false.
    const bool ok = cairo_surface_write_to_png(sheet, sheetPath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace ContentCompiler
