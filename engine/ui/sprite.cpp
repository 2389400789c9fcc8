/*
 * Builds sprites from textures, images, encoded bytes or files, and shares them by name through a
 * process-wide registry. A file sprite starts as a path only: its size and its pixels are read
 * separately, on first need, and the pixels can be dropped and decoded again. The registry answers
 * a name from its own sprites, then the file lookup, then the indexed search folders. It also
 * holds the scale at which Load decodes files, and a new scale releases pixels so that they come
 * back at that scale.
 */
#include "engine/ui/sprite.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/string_map.h"
#include "engine/core/time.h"
#include "engine/media/image.h"
#include "engine/media/texture_file.h"

namespace Engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect region, Vector2 pivot,
                                       float pixelsPerUnit, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->m_texture = std::move(texture);
    sprite->m_region = region;
    sprite->m_pivot = pivot;
    // Zero or negative values fall back to 100.
    sprite->m_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    sprite->m_name = std::move(name);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromImage(const Image& image, std::string name) {
    auto texture = Texture::FromImage(image);
    const Rect region{0, 0, static_cast<float>(image.width), static_cast<float>(image.height)};
    return Create(std::move(texture), region, {0.5f, 0.5f}, 100, std::move(name));
}

std::shared_ptr<Sprite> Sprite::FromFile(std::string path, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->m_file = std::move(path);
    // Nothing is read from disk yet, so a missing or broken file shows up only at the first use of
    // its size or pixels.
    sprite->m_loaded = false;
    sprite->m_sized = false;
    // Without a name the file's stem serves: "ui/star.png" becomes "star".
    sprite->m_name =
        name.empty() ? std::filesystem::path(sprite->m_file).stem().string() : std::move(name);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromBytes(std::span<const std::uint8_t> bytes, std::string name) {
    std::string error;
    const auto image = ImageCodec::Decode(bytes, &error);
    if (!image) {
        Log::Error("Sprite '" + name + "': the bytes are not an image (" + error + ")");
        return nullptr;
    }
    return FromImage(*image, std::move(name));
}

void Sprite::ReportLoadError(const std::string& error) const {
    // Size and pixel reads both report here, and only the first failure is logged. The flag also
    // stops Load from trying the file again.
    if (m_failed) return;
    m_failed = true;
    Log::Error("Sprite '" + m_name + "' could not be loaded from " + m_file + ": " + error);
}

void Sprite::Load() const {
    if (m_loaded) return;
    // Both flags are set before the work, so a failure is not retried on every call.
    m_loaded = true;
    m_sized = true;
    if (m_failed) return;
    std::string error;
    // The file's own size is needed beside the texture, which may be decoded smaller.
    const auto size = ImageCodec::ReadSize(m_file, &error);
    m_texture = size ? TextureFile::Load(m_file, &error, SpriteRegistry::DecodeScale()) : nullptr;
    if (!m_texture) {
        ReportLoadError(error);
        return;
    }
    // A texture decoded after a release is a new object and needs the chosen filter again.
    if (m_filter) m_texture->SetFilter(*m_filter);
    // The region stays in file pixels whatever the decode scale, so layout does not depend on it.
    // A 200x100 file decoded to 100x50 keeps a 200x100 region and gets a texture scale of (0.5,
    // 0.5).
    m_region = {0, 0, static_cast<float>(size->first), static_cast<float>(size->second)};
    m_textureScale = {static_cast<float>(m_texture->Width()) / static_cast<float>(size->first),
                      static_cast<float>(m_texture->Height()) / static_cast<float>(size->second)};
}

// Gets the size without loading a texture, so layout can ask for rect() cheaply. It does nothing
// after Load, which sets the size too.
void Sprite::ReadSize() const {
    if (m_sized) return;
    m_sized = true;
    std::string error;
    const auto size = ImageCodec::ReadSize(m_file, &error);
    if (!size) {
        ReportLoadError(error);
        return;
    }
    m_region = {0, 0, static_cast<float>(size->first), static_cast<float>(size->second)};
}

const Texture* Sprite::texture() const {
    // Marks the sprite as in use, in real time. rect, textureRect and HasImage leave the mark
    // alone.
    m_lastUsed = Time::unscaledTime();
    Load();
    return m_texture.get();
}

std::shared_ptr<Texture> Sprite::sharedTexture() const {
    m_lastUsed = Time::unscaledTime();
    Load();
    // While the caller keeps this pointer, ReleasePixels refuses to drop the texture.
    return m_texture;
}

Rect Sprite::rect() const {
    ReadSize();
    return m_region;
}

Rect Sprite::textureRect() const {
    // The texture scale is known only after decoding, so this loads the pixels, unlike rect().
    Load();
    const Vector2 k = m_textureScale;
    return {m_region.x * k.x, m_region.y * k.y, m_region.width * k.x, m_region.height * k.y};
}

bool Sprite::HasImage() const {
    if (m_loaded) return m_texture != nullptr;
    // Before loading, a readable size is enough for a yes; a file whose pixels then fail to decode
    // turns it into a no.
    ReadSize();
    return !m_failed;
}

float Sprite::AlphaAt(float u, float v) const {
    const Texture* tex = texture();
    if (!tex || tex->Width() == 0 || tex->Height() == 0) return 0;
    const Rect region = textureRect();
    // u and v run from 0 to 1 across the sprite, not the texture. With a region at x 50, 100 wide,
    // in a 200-wide texture, u 0.5 becomes (50 + 50) / 200 = 0.5.
    const float tu = (region.x + u * region.width) / static_cast<float>(tex->Width());
    const float tv = (region.y + v * region.height) / static_cast<float>(tex->Height());
    return tex->AlphaAtUv(tu, tv);
}

bool Sprite::ReleasePixels() {
    // Only a file sprite can get its pixels back, and a texture shared with someone else would
    // stay in memory anyway. The plain pointer from texture() is not counted, so it must not be
    // kept across a release.
    if (m_file.empty() || !m_texture || m_texture.use_count() > 1) return false;
    m_texture.reset();
    m_loaded = false;
    return true;
}

void Sprite::SetFilterMode(FilterMode mode) {
    // Remembered for a texture that is not loaded yet; Load applies it.
    m_filter = mode;
    if (m_texture) m_texture->SetFilter(mode);
}

namespace {
struct Registry {
    StringMap<std::shared_ptr<Sprite>> sprites;
    std::vector<std::filesystem::path> folders;
    StringMap<std::filesystem::path> files;  // indexed lazily
    // True while there are no folders to walk; AddSearchFolder turns it off.
    bool indexed = true;
    SpriteRegistry::FileLookup lookup;
    std::set<std::string, std::less<>> reportedMissing;
    float decodeScale = 1.0f;
    bool decodeScaleSet = false;  // the first scale applies at once
    float askedScale = 1.0f;      // a new scale asked for, not applied yet
    double askedSince = 0;        // real time it was first asked for
};

// One per process: sprites are shared by name by every scene and Runtime.
Registry& spriteRegistry() {
    static Registry r;
    return r;
}

// Content files name sprites with blanks and signs turned into '_' ("khung day leo").
std::string FileStem(std::string_view name) {
    // Works byte by byte: "star (1)" becomes "star__1_", and a letter stored as two UTF-8 bytes
    // becomes two underscores.
    std::string stem(name);
    for (char& c : stem) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) c = '_';
    }
    return stem;
}

void IndexFolders(Registry& r) {
    if (r.indexed) return;
    r.indexed = true;
    // The index is rebuilt from all folders. Files that appear later are not seen until another
    // AddSearchFolder call asks for a new walk.
    r.files.clear();
    for (const auto& folder : r.folders) {
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(folder, ec), end;
        // A folder that is missing or fails part way ends its own walk quietly, and the next one
        // still gets its turn.
        for (; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".png") continue;
            // The first file of a stem wins, in a sorted walk, so lookups repeat run to run.
            auto [slot, added] = r.files.emplace(it->path().stem().string(), it->path());
            // The smallest full path wins, even across folders, so the order in which folders were
            // added does not matter.
            if (!added && it->path() < slot->second) slot->second = it->path();
        }
    }
}

// The lookup's file for the name, then a search folder's; none when neither has one. The
// lookup comes first so that a name it knows never walks the folders (tens of thousands of
// files for a large catalogue).
std::optional<std::string> FileFor(Registry& r, std::string_view name) {
    if (r.lookup) {
        if (const std::string* file = r.lookup(name)) return *file;
    }
    IndexFolders(r);
    auto it = r.files.find(name);
    // The exact name goes first; the cleaned form is only a fallback.
    if (it == r.files.end()) it = r.files.find(FileStem(name));
    if (it != r.files.end()) return it->second.string();
    return std::nullopt;
}
}  // namespace

void SpriteRegistry::Add(std::string name, std::shared_ptr<Sprite> sprite) {
    // Replaces a sprite of the same name, while holders of the old one keep it. The sprite must
    // not be null, because the release passes call into the entries.
    spriteRegistry().sprites[std::move(name)] = std::move(sprite);
}

void SpriteRegistry::SetFileLookup(FileLookup lookup) {
    spriteRegistry().lookup = std::move(lookup);
}

void SpriteRegistry::AddSearchFolder(std::filesystem::path folder) {
    spriteRegistry().folders.push_back(std::move(folder));
    spriteRegistry().indexed = false;
}

std::shared_ptr<Sprite> SpriteRegistry::Get(std::string_view name) {
    Registry& r = spriteRegistry();
    if (auto found = r.sprites.find(name); found != r.sprites.end()) return found->second;
    if (std::optional<std::string> file = FileFor(r, name)) {
        auto sprite = Sprite::FromFile(std::move(*file), std::string(name));
        // Stored under the name asked for, not the file's stem, so two spellings that reach one
        // file give two sprites.
        r.sprites.emplace(std::string(name), sprite);
        return sprite;
    }
    // Warns once per name, but a miss is not remembered as an answer: the next call searches again
    // and can find a file from a folder added since.
    if (r.reportedMissing.emplace(name).second) {
        Log::Warning("Sprite '" + std::string(name) + "' not found");
    }
    return nullptr;
}

bool SpriteRegistry::Has(std::string_view name) {
    Registry& r = spriteRegistry();
    // Neither creates a sprite nor warns, though it may trigger the folder walk.
    return r.sprites.contains(name) || FileFor(r, name).has_value();
}

void SpriteRegistry::ReleaseUnused() {
    const double idleBefore = Time::unscaledTime() - Sprite::kIdleSecondsBeforeRelease;
    for (auto& [name, sprite] : spriteRegistry().sprites) {
        // A count of 1 means only the registry holds the sprite; one held elsewhere must have been
        // idle long enough. ReleasePixels still has the last word.
        if (sprite.use_count() == 1 || sprite->LastUsed() < idleBefore) sprite->ReleasePixels();
    }
}

void SpriteRegistry::SetDecodeScale(float scale) {
    scale = std::clamp(scale, 0.01f, 1.0f);
    Registry& r = spriteRegistry();
    const double now = Time::unscaledTime();
    // Going back to the scale in use cancels a pending change.
    if (scale == r.decodeScale) {
        r.decodeScaleSet = true;
        r.askedScale = scale;
        return;
    }
    // While a window is being resized the scale changes every frame: it applies once it has
    // held for a moment, so the pictures are not decoded again on every frame of the drag.
    if (r.decodeScaleSet && scale != r.askedScale) {
        // Each different scale restarts the wait: 0.5 asked at second 10 and 0.6 at second 11
        // count from 11.
        r.askedScale = scale;
        r.askedSince = now;
        return;
    }
    // Nothing fires by itself when the wait is over; the caller has to keep asking for the same
    // scale until a call gets past this line.
    if (r.decodeScaleSet && now - r.askedSince < SpriteRegistry::kSecondsBeforeNewDecodeScale) return;
    r.decodeScaleSet = true;
    r.decodeScale = r.askedScale = scale;
    // A texture still shared outside its sprite is not released and keeps its old resolution.
    for (auto& [name, sprite] : r.sprites) sprite->ReleasePixels();
}

float SpriteRegistry::DecodeScale() {
    return spriteRegistry().decodeScale;
}

void SpriteRegistry::Clear() {
    // Also forgets the lookup, the folders, the reported names and the decode scale. Sprites held
    // elsewhere live on.
    spriteRegistry() = Registry{};
}

}  // namespace Engine
