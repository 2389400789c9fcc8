#pragma once
// Sprite: a named region of a texture with a pivot and pixels per unit (100 by default). A sprite
// made from a file reads its size from the file's header when asked for it, and decodes the
// pixels only when its texture is needed (drawn or hit-tested); a missing or damaged file logs
// one error and leaves a sprite without a texture, which draws as nothing. SpriteRegistry finds
// sprites by name: ones added explicitly, then the file a lookup names (the content catalogue),
// then "<name>.png" under the search folders (content), each made once, when first asked for.
// The decoded pixels of a file's sprite are released at the end of the frame
// (ReleaseUnused) when nothing but the registry holds the sprite, or when nothing has drawn or
// read them for kIdleSecondsBeforeRelease (a hidden screen or panel, a template object kept to
// be cloned); they are decoded again when next needed. Every shown image reads its sprite each
// frame, so only what is not on screen is released. Files are decoded at the registry's decode
// scale (the UI's scale from its reference resolution to the screen, at most 1): a sprite keeps
// its file's size as rect() for layout, and its texture is that much smaller in a smaller window
// (textureRect() is the region in the texture's own pixels).
// Thread safety: main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/media/texture.h"

namespace Engine {

struct Image;

class Sprite {
public:
    /// Seconds of real time a file sprite's pixels stay decoded without being used: long enough
    /// for a screen's transition, short enough that the screens left behind hold no pictures.
    static constexpr double kIdleSecondsBeforeRelease = 0.5;

    /// A sprite over a region of a texture (pixels, origin bottom-left); pivot as a fraction.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect region,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                          std::string name = {});
    /// A sprite over the whole of decoded pixels.
    static std::shared_ptr<Sprite> FromImage(const Image& image, std::string name = {});
    /// A sprite over the whole of an image file, decoded on first use.
    /// Named after the file's stem when no name is given.
    static std::shared_ptr<Sprite> FromFile(std::string path, std::string name = {});
    /// A sprite over PNG or JPEG bytes; null (logged) when they are not an image.
    static std::shared_ptr<Sprite> FromBytes(std::span<const std::uint8_t> bytes,
                                             std::string name = {});

    /// The sprite's name.
    const std::string& name() const { return m_name; }
    /// The texture (loads a file-backed sprite); null when it could not be loaded.
    const Texture* texture() const;
    /// The shared texture (loads a file-backed sprite).
    std::shared_ptr<Texture> sharedTexture() const;
    /// The region of the texture in pixels, origin bottom-left (a file's header gives it
    /// without decoding the pixels); a file's sprite gives it in the file's pixels whatever the
    /// scale it was decoded at.
    Rect rect() const;
    /// The region in the texture's own pixels (rect() shrunk as the file was; loads a file's
    /// sprite): what a quad drawing the sprite samples.
    Rect textureRect() const;
    /// Whether the sprite has a texture or a file whose header reads as an image (checked
    /// without decoding it); false, with the error logged, for a missing or damaged file.
    bool HasImage() const;
    /// The pivot as a fraction of the region.
    Vector2 pivot() const { return m_pivot; }
    /// Pixels per world unit.
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    /// Alpha (0..1) at a point given as a fraction of the region (u right, v up).
    float AlphaAt(float u, float v) const;
    /// Sets how the texture is sampled.
    void SetFilterMode(FilterMode mode);
    /// Drops the decoded pixels of a sprite made from a file (decoded again when next needed);
    /// false, keeping them, for a sprite made from pixels or whose texture is shared.
    bool ReleasePixels();
    /// Real time (Time::unscaledTime) its texture was last asked for.
    double LastUsed() const { return m_lastUsed; }

private:
    void Load() const;
    void ReadSize() const;
    void ReportLoadError(const std::string& error) const;

    mutable std::shared_ptr<Texture> m_texture;
    mutable Rect m_region;
    mutable Vector2 m_textureScale{1, 1};  // texture pixels per file pixel
    mutable bool m_loaded = true;
    mutable bool m_sized = true;    // m_region is known (from the file's header or its pixels)
    mutable bool m_failed = false;  // the file could not be read: logged once, draws nothing
    mutable double m_lastUsed = 0;
    std::string m_file;  // a plain string: sprites are made by the thousand, loaded far fewer
    Vector2 m_pivot{0.5f, 0.5f};
    float m_pixelsPerUnit = 100;
    std::string m_name;
    std::optional<FilterMode> m_filter;
};

class SpriteRegistry {
public:
    /// The image file of a sprite name, or null when the lookup knows none.
    using FileLookup = std::function<const std::string*(std::string_view name)>;

    /// Makes a sprite findable by name (replaces an earlier one).
    static void Add(std::string name, std::shared_ptr<Sprite> sprite);
    /// Sets where a name that was not added is looked up before the search folders (replaces
    /// the lookup before); what it points into must live as long as the lookup.
    static void SetFileLookup(FileLookup lookup);
    /// Adds a folder searched for "<name>.png" (its subfolders included; blanks and signs in a
    /// name match "_" in the file name).
    static void AddSearchFolder(std::filesystem::path folder);
    /// The sprite of that name, or null (logged once per name) when none exists.
    static std::shared_ptr<Sprite> Get(std::string_view name);
    /// Whether a sprite of that name exists.
    static bool Has(std::string_view name);
    /// Releases the decoded pixels of the file sprites that only the registry holds or that were
    /// not used for kIdleSecondsBeforeRelease (the engine calls it after drawing each frame).
    static void ReleaseUnused();
    /// Seconds of real time a new decode scale must be asked for before it applies.
    static constexpr double kSecondsBeforeNewDecodeScale = 0.25;
    /// Sets the scale files are decoded at (clamped to (0, 1]; the UI renderer sets it to its
    /// canvases' scale before each frame). The first scale applies at once, a change once it
    /// has been asked for kSecondsBeforeNewDecodeScale (a window being resized); it releases
    /// the decoded pixels, so they are decoded again at the new scale when next drawn.
    static void SetDecodeScale(float scale);
    /// The scale files are decoded at (1 until set).
    static float DecodeScale();
    /// Forgets every sprite, folder and lookup.
    static void Clear();
};

}  // namespace Engine
