#pragma once
// One SVG source: its size in reference pixels, its top-level groups, and rendering of the whole
// drawing or of one group alone at its place. Wraps librsvg; images are cairo ARGB surfaces.
// Thread safety: build-time tool, single thread.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/content_compiler/raster_image.h"

namespace ContentCompiler {

class SvgDocument {
public:
    /// Loads and parses the file; an empty result carries the reason in *error.
    static std::optional<SvgDocument> Load(const std::filesystem::path& path, std::string* error);

    SvgDocument(SvgDocument&&) noexcept;
    SvgDocument& operator=(SvgDocument&&) noexcept;
    ~SvgDocument();

    /// Width in reference pixels.
    int Width() const { return m_width; }
    /// Height in reference pixels.
    int Height() const { return m_height; }
    /// Ids of the top-level <g> elements, in document order (a group without id gives "").
    const std::vector<std::string>& GroupIds() const { return m_groupIds; }

    /// Renders the whole drawing at its own size.
    RasterImage RenderAll() const;
    /// Renders only the group with this id, at its place on a canvas of the drawing's size.
    RasterImage RenderGroup(const std::string& id) const;

private:
    SvgDocument() = default;

    struct Handle;
    std::unique_ptr<Handle> m_handle;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::string> m_groupIds;
};

}  // namespace ContentCompiler
