/*
 * Reads an SVG file in two passes: a GMarkup scan collects the ids of the top-level groups, then
 * librsvg parses the file again for its size and for drawing. Load hands out a document only when
 * both passes succeed and the size is usable, so the render methods use the handle without
 * checking it. Drawing returns no error: a failed render shows only as transparent pixels.
 */
#include "tools/content_compiler/svg_document.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ContentCompiler {

// Holds the one librsvg reference. The null check covers a Load that fails before or while the
// handle is created, since g_object_unref must not get null.
struct SvgDocument::Handle {
    RsvgHandle* rsvg = nullptr;
    ~Handle() {
        if (rsvg != nullptr) g_object_unref(rsvg);
    }
};

namespace {

struct GroupScan {
    int depth = 0;
    std::vector<std::string> ids;
};

// Depth 0 is the <svg> root; its direct <g> children sit at depth 1.
void OnStartElement(GMarkupParseContext*, const gchar* element, const gchar** names,
                    const gchar** values, gpointer data, GError**) {
    auto* scan = static_cast<GroupScan*>(data);
    // Depth is tested before this element raises it, so it equals the number of open ancestors. A
    // <g> inside another <g> arrives at depth 2 and is not listed.
    if (scan->depth == 1 && std::strcmp(element, "g") == 0) {
        std::string id;
        for (int i = 0; names[i] != nullptr; ++i) {
            if (std::strcmp(names[i], "id") == 0) id = values[i];
        }
        scan->ids.push_back(id);
    }
    ++scan->depth;
}

void OnEndElement(GMarkupParseContext*, const gchar*, gpointer data, GError**) {
    --static_cast<GroupScan*>(data)->depth;
}

bool ScanGroups(const std::filesystem::path& path, std::vector<std::string>& ids,
                std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    GMarkupParser parser{};
    parser.start_element = OnStartElement;
    parser.end_element = OnEndElement;
    GroupScan scan;
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, G_MARKUP_PREFIX_ERROR_POSITION, &scan, nullptr);
    GError* gerror = nullptr;
    // The second call catches text that stops too early, such as an unclosed element or an empty
    // file. The && keeps it from running after an error has already been stored in gerror.
    bool ok = g_markup_parse_context_parse(context, svg.data(), static_cast<gssize>(svg.size()),
                                           &gerror) &&
              g_markup_parse_context_end_parse(context, &gerror);
    g_markup_parse_context_free(context);
    if (!ok) {
        if (error != nullptr)
            *error = std::string("not valid SVG: ") + (gerror ? gerror->message : "parse error");
        if (gerror != nullptr) g_error_free(gerror);
        return false;
    }
    // Reached only on success, so a failed scan leaves the caller's list as it was.
    ids = std::move(scan.ids);
    return true;
}

}  // namespace

std::optional<SvgDocument> SvgDocument::Load(const std::filesystem::path& path,
                                             std::string* error) {
    if (!std::filesystem::is_regular_file(path)) {
        if (error != nullptr) *error = "file is missing";
        return std::nullopt;
    }
    SvgDocument document;
    if (!ScanGroups(path, document.m_groupIds, error)) return std::nullopt;
    GError* gerror = nullptr;
    document.m_handle = std::make_unique<Handle>();
    document.m_handle->rsvg = rsvg_handle_new_from_file(path.c_str(), &gerror);
    if (document.m_handle->rsvg == nullptr) {
        if (error != nullptr)
            *error = std::string("not valid SVG: ") + (gerror ? gerror->message : "unreadable");
        if (gerror != nullptr) g_error_free(gerror);
        return std::nullopt;
    }
    gdouble width = 0, height = 0;
    // Sizes below 1 are refused before rounding, so both stored integers are at least 1; a width
    // of 100.5 becomes 101.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(document.m_handle->rsvg, &width, &height) ||
        width < 1 || height < 1) {
        if (error != nullptr) *error = "the <svg> element needs width and height in pixels";
        return std::nullopt;
    }
    document.m_width = static_cast<int>(std::lround(width));
    document.m_height = static_cast<int>(std::lround(height));
    return document;
}

// These are defaulted here because destroying the unique_ptr needs the complete Handle type, which
// the header only declares.
SvgDocument::SvgDocument(SvgDocument&&) noexcept = default;
SvgDocument& SvgDocument::operator=(SvgDocument&&) noexcept = default;
SvgDocument::~SvgDocument() = default;

RasterImage SvgDocument::RenderAll() const {
    return RenderGroup("");
}

RasterImage SvgDocument::RenderGroup(const std::string& id) const {
    RasterImage image(m_width, m_height);
    cairo_t* cr = cairo_create(image.Surface());
    RsvgRectangle viewport{0, 0, static_cast<double>(m_width), static_cast<double>(m_height)};
    GError* gerror = nullptr;
    // An empty id selects the whole drawing, which RenderAll relies on. A group listed as ""
    // therefore cannot be drawn alone through this method.
    if (id.empty()) {
        rsvg_handle_render_document(m_handle->rsvg, cr, &viewport, &gerror);
    } else {
        const std::string ref = "#" + id;
        rsvg_handle_render_layer(m_handle->rsvg, cr, ref.c_str(), &viewport, &gerror);
    }
    // A failed render leaves the canvas transparent; the caller sees empty alpha bounds.
    if (gerror != nullptr) g_error_free(gerror);
    cairo_destroy(cr);
    return image;
}

}  // namespace ContentCompiler
