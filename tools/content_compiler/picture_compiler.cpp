/*
 * Renders one SVG drawing into the PNG sprites the game loads and returns their names, sizes and
 * places. For a picture, ReadLayout first sorts the top-level groups into backdrop and pieces and
 * checks their number. CompilePiece then renders each piece, and those renderings are used again
 * for the board and the shape. Plain art takes the shorter way through CompileArt, as one
 * uncropped image. Functions here report a failure where it happens and return nothing, and they
 * share no changing state, so several drawings can be compiled at the same time.
 */
#include "tools/content_compiler/picture_compiler.h"

#include <cairo.h>

#include <cmath>
#include <numbers>
#include <set>

#include "tools/content_compiler/content_checks.h"
#include "tools/content_compiler/svg_document.h"

namespace ContentCompiler {
namespace {

// This id has its meaning only on the first group; on a later one ReadLayout takes it for an
// ordinary piece.
constexpr const char* kBackdropId = "backdrop";
constexpr const char* kBaseId = "base";

// Both ends are included.
struct PieceRange {
    int min = 0;
    int max = 0;
};

// Pieces a mode allows, not counting Special Mode's base.
PieceRange AllowedPieces(PictureMode mode) {
    switch (mode) {
        case PictureMode::Sbs:
            return {3, 7};
        case PictureMode::Hs:
            return {6, 7};
        case PictureMode::Special:
            return {3, 5};
    }
    // Fallback for a value that matches no case; it equals the Shape by Shape range.
    return {3, 7};
}

const char* ModeTitle(PictureMode mode) {
    switch (mode) {
        case PictureMode::Sbs:
            return "Shape by Shape";
        case PictureMode::Hs:
            return "Hidden Shape";
        case PictureMode::Special:
            return "Special Mode";
    }
    return "";
}

// Reports a failed write itself, under the source drawing and not the PNG, so callers only pass
// the false on. Output folders are made on demand, and one that already exists is no error.
bool WriteSprite(const RasterImage& image, const std::filesystem::path& outputRoot,
                 const std::string& relative, const std::string& sourceFile,
                 ContentReport& report) {
    const std::filesystem::path path = outputRoot / relative;
    std::filesystem::create_directories(path.parent_path());
    if (image.WritePng(path)) return true;
    report.Fail(sourceFile, "could not write " + path.string());
    return false;
}

// The piece's shape in a light neutral tone with a darker outline around it.
void PaintSilhouette(cairo_t* cr, const RasterImage& piece) {
    // The outline comes from stamping the piece's mask 24 times around a circle of radius 5 and
    // filling the unmoved shape on top. Steps are 15 degrees apart, so step 6 shifts the mask by
    // (0, 5), and neighbouring stamps lie about 1.3 pixels from each other, close enough to read
    // as one smooth edge.
    constexpr double kOutline = 5.0;
    constexpr int kSteps = 24;
    const std::optional<PixelRect> bounds = piece.AlphaBounds();
    if (!bounds) return;
    // Only the piece's box, grown by the outline, changes; clipping keeps each mask small.
    cairo_save(cr);
    // The box grows by 6 pixels on each side, 5 for the outline and 1 for soft edges: a piece 120
    // wide at x 40 gives a clip 132 wide from x 34.
    cairo_rectangle(cr, bounds->x - kOutline - 1, bounds->y - kOutline - 1,
                    bounds->width + 2 * kOutline + 2, bounds->height + 2 * kOutline + 2);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0.42, 0.40, 0.50, 0.95);
    for (int step = 0; step < kSteps; ++step) {
        const double angle = 2.0 * std::numbers::pi * step / kSteps;
        // A mask uses only the alpha of the piece, so its own colours do not show in the
        // silhouette.
        cairo_mask_surface(cr, piece.Surface(), kOutline * std::cos(angle),
                           kOutline * std::sin(angle));
    }
    // The light fill must follow the dark stamps; it covers their middle and leaves just the rim
    // visible.
    cairo_set_source_rgba(cr, 0.90, 0.89, 0.93, 1.0);
    cairo_mask_surface(cr, piece.Surface(), 0, 0);
    // Also removes the clip, which would otherwise cut off the next piece.
    cairo_restore(cr);
}

// Pieces keep the order of the groups in the drawing, and the backdrop is not among them.
struct Layout {
    bool hasBackdrop = false;
    std::vector<std::string> pieces;
};

// Looks at all group ids before giving up, so a drawing with several bad ids gets a message for
// each. The number of pieces is judged only when the ids are sound, since a group with a bad id is
// not counted.
std::optional<Layout> ReadLayout(const SvgDocument& svg, const SourcePicture& source,
                                 PictureMode mode, ContentReport& report) {
    Layout layout;
    std::set<std::string> seen;
    bool ok = true;
    for (std::size_t i = 0; i < svg.GroupIds().size(); ++i) {
        const std::string& id = svg.GroupIds()[i];
        if (id.empty()) {
            report.Fail(source.file, "every top-level group needs an id (group " +
                                         std::to_string(i) + " has none)");
            ok = false;
        } else if (!seen.insert(id).second) {
            report.Fail(source.file, "group id \"" + id + "\" is used twice");
            ok = false;
        } else if (id == kBackdropId && i == 0) {
            layout.hasBackdrop = true;
        } else {
            layout.pieces.push_back(id);
        }
    }
    if (!ok) return std::nullopt;
    int pieceCount = static_cast<int>(layout.pieces.size());
    // The base may follow a backdrop, but it must come before the other pieces. The test for an
    // empty list has to stay first, because front() on an empty vector is undefined.
    if (mode == PictureMode::Special) {
        if (layout.pieces.empty() || layout.pieces.front() != kBaseId) {
            report.Fail(source.file, "Special Mode: the first piece group must have id \"base\"");
            return std::nullopt;
        }
        // The base does not count towards the range: a base and three more pieces give 3, the
        // least Special Mode accepts.
        --pieceCount;
    }
    const PieceRange range = AllowedPieces(mode);
    if (pieceCount < range.min || pieceCount > range.max) {
        std::string extra = mode == PictureMode::Special ? " after \"base\"" : "";
        report.Fail(source.file, std::string(ModeTitle(mode)) + ": a picture needs " +
                                     std::to_string(range.min) + " to " +
                                     std::to_string(range.max) + " pieces" + extra + " (has " +
                                     std::to_string(pieceCount) + ")");
        return std::nullopt;
    }
    return layout;
}

// Hands two results back: the piece's record, and through rendered the uncropped image, which
// RenderBoard and RenderShape need with the piece still at its place.
std::optional<CompiledPiece> CompilePiece(const PictureJob& job, const SvgDocument& svg,
                                          const SourcePicture& source, const std::string& id,
                                          RasterImage& rendered, ContentReport& report) {
    rendered = svg.RenderGroup(id);
    const std::optional<PixelRect> bounds = rendered.AlphaBounds();
    if (!bounds) {
        report.Fail(source.file, "piece \"" + id + "\" draws nothing");
        return std::nullopt;
    }
    // One short side is enough to refuse a piece, however long the other is.
    if (bounds->width < kMinPieceSize || bounds->height < kMinPieceSize) {
        report.Fail(source.file, "piece \"" + id + "\" is " + std::to_string(bounds->width) + "x" +
                                     std::to_string(bounds->height) +
                                     "; pieces must be at least 120x120");
        return std::nullopt;
    }
    CompiledPiece piece;
    piece.name = id;
    // Sprite "fox" with group "Tail" is named "fox_Tail" and written as
    // "sprites/pieces/fox_tail.png".
    piece.sprite.sprite = source.sprite + "_" + id;
    piece.sprite.file = "sprites/pieces/" + SpriteFileStem(piece.sprite.sprite) + ".png";
    piece.sprite.width = bounds->width;
    piece.sprite.height = bounds->height;
    // Turns the box's corner, counted from the top left with y down, into a centre counted from
    // the middle with y up. On an 800x600 drawing, a 200x150 box at (100, 50) gives x = 100 + 100
    // - 400 = -300 and y = 300 - (50 + 75) = 175. Dividing by 2.0 keeps the half pixel of an odd
    // width or height.
    piece.x = bounds->x + bounds->width / 2.0 - svg.Width() / 2.0;
    piece.y = svg.Height() / 2.0 - (bounds->y + bounds->height / 2.0);
    if (!WriteSprite(rendered.Crop(*bounds), job.outputRoot, piece.sprite.file, source.file,
                     report)) {
        return std::nullopt;
    }
    return piece;
}

// Shape by Shape shows every piece's place as a silhouette; the other modes show the backdrop.
RasterImage RenderBoard(const SvgDocument& svg, const Layout& layout,
                        const std::vector<RasterImage>& pieces, PictureMode mode) {
    // Without a backdrop the board is a new image of the drawing's size, so its sprite has the
    // same dimensions either way.
    RasterImage board =
        layout.hasBackdrop ? svg.RenderGroup(kBackdropId) : RasterImage(svg.Width(), svg.Height());
    if (mode != PictureMode::Sbs) return board;
    cairo_t* cr = cairo_create(board.Surface());
    // Silhouettes go on in piece order, so where two overlap the later one covers the earlier
    // one's outline.
    for (const RasterImage& piece : pieces) PaintSilhouette(cr, piece);
    cairo_destroy(cr);
    return board;
}

// Every piece drawn at its place and nothing else: the picture's own outline, without the
// backdrop that every picture has alike.
RasterImage RenderShape(const SvgDocument& svg, const std::vector<RasterImage>& pieces) {
    // The renderings still span the whole drawing, so painting each at (0, 0) puts it in its
    // place, later pieces over earlier ones.
    RasterImage shape(svg.Width(), svg.Height());
    cairo_t* cr = cairo_create(shape.Surface());
    for (const RasterImage& piece : pieces) {
        cairo_set_source_surface(cr, piece.Surface(), 0, 0);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    return shape;
}

// May leave out partly filled when the write fails; CompilePicture then drops the whole picture,
// so that state goes no further.
bool CompilePreview(const PictureJob& job, const SourcePicture& source, const SvgDocument& picture,
                    CompiledPicture& out, ContentReport& report) {
    std::string error;
    std::optional<SvgDocument> svg = SvgDocument::Load(job.contentRoot / source.preview, &error);
    if (!svg) {
        report.Fail(source.preview, error);
        return false;
    }
    if (svg->Width() != picture.Width() || svg->Height() != picture.Height()) {
        report.Fail(source.preview, "a preview must have its picture's size");
        return false;
    }
    out.hasPreview = true;
    // Adding the suffix after the stem gives the same file name as the stem of the full sprite
    // name, because "_preview" passes through SpriteFileStem unchanged. The clash check relies on
    // this.
    out.preview = {source.sprite + "_preview",
                   "sprites/previews/" + SpriteFileStem(source.sprite) + "_preview.png",
                   svg->Width(), svg->Height()};
    return WriteSprite(svg->RenderAll(), job.outputRoot, out.preview.file, source.preview, report);
}

}  // namespace

// Gives a complete picture or none at all. PNGs written before a failure stay in the output
// folder, but the picture's slot remains empty.
std::optional<CompiledPicture> CompilePicture(const PictureJob& job, const SourcePicture& source,
                                              ContentReport& report) {
    // Paths leaving the content folder are reported by the catalogue checks and never opened.
    if (!IsContentPath(source.file) ||
        (!source.preview.empty() && !IsContentPath(source.preview))) {
        return std::nullopt;
    }
    std::string error;
    std::optional<SvgDocument> svg = SvgDocument::Load(job.contentRoot / source.file, &error);
    if (!svg) {
        report.Fail(source.file, error);
        return std::nullopt;
    }
    std::optional<Layout> layout = ReadLayout(*svg, source, job.mode, report);
    if (!layout) return std::nullopt;

    CompiledPicture picture;
    picture.name = source.name;
    picture.prerequisites = source.prerequisites;
    std::vector<RasterImage> rendered;
    bool ok = true;
    for (const std::string& id : layout->pieces) {
        RasterImage image(1, 1);
        std::optional<CompiledPiece> piece = CompilePiece(job, *svg, source, id, image, report);
        // The piece is compiled before the flag is looked at, so one bad piece does not hide the
        // problems of those after it.
        ok = ok && piece.has_value();
        if (piece) picture.children.push_back(std::move(*piece));
        rendered.push_back(std::move(image));
    }
    // The board and the other whole-picture sprites are not written when a piece is bad.
    if (!ok) return std::nullopt;

    const std::string stem = SpriteFileStem(source.sprite);
    picture.sprite = {source.sprite, "sprites/pictures/" + stem + ".png", svg->Width(),
                      svg->Height()};
    picture.full = {source.sprite + "_full", "sprites/pictures/" + stem + "_full.png", svg->Width(),
                    svg->Height()};
    ok = WriteSprite(RenderBoard(*svg, *layout, rendered, job.mode), job.outputRoot,
                     picture.sprite.file, source.file, report);
    // The write stands to the left of && so that it runs, and can report its own error, even if
    // the one before it failed. The writes below keep to the same order.
    ok =
        WriteSprite(svg->RenderAll(), job.outputRoot, picture.full.file, source.file, report) && ok;
    if (job.mode == PictureMode::Sbs) {
        picture.hasShape = true;
        picture.shape = {source.sprite + "_shape", "sprites/pictures/" + stem + "_shape.png",
                         svg->Width(), svg->Height()};
        ok = WriteSprite(RenderShape(*svg, rendered), job.outputRoot, picture.shape.file,
                         source.file, report) &&
             ok;
    }
    // A Hidden Shape picture without a preview is reported by CheckPictureFields, so it is passed
    // over quietly here. In the other modes a preview is not compiled.
    if (job.mode == PictureMode::Hs && !source.preview.empty()) {
        ok = CompilePreview(job, source, *svg, picture, report) && ok;
    }
    if (!ok) return std::nullopt;
    return picture;
}

// The sprite keeps the size of the whole drawing, empty margins included, unlike a piece, which is
// cropped to what it draws.
std::optional<CompiledSprite> CompileArt(const std::filesystem::path& contentRoot,
                                         const std::filesystem::path& outputRoot,
                                         const std::string& subfolder, const SourceArt& source,
                                         const char* catalogueFile, ContentReport& report) {
    if (source.file.empty()) {
        report.Fail(catalogueFile, "sprite \"" + source.sprite + "\" names no file");
        return std::nullopt;
    }
    if (!IsContentPath(source.file)) return std::nullopt;  // reported by the catalogue checks
    std::string error;
    std::optional<SvgDocument> svg = SvgDocument::Load(contentRoot / source.file, &error);
    if (!svg) {
        // The error is filed under the drawing, so the text adds which catalogue file refers to
        // it.
        report.Fail(source.file, error + " (named by " + catalogueFile + ")");
        return std::nullopt;
    }
    CompiledSprite sprite{source.sprite,
                          "sprites/" + subfolder + "/" + SpriteFileStem(source.sprite) + ".png",
                          svg->Width(), svg->Height()};
    if (!WriteSprite(svg->RenderAll(), outputRoot, sprite.file, source.file, report))
        return std::nullopt;
    return sprite;
}

}  // namespace ContentCompiler
