#pragma once
// Image files decoded straight into a texture: a PNG's rows are written into the texture's own
// pixels as they are read (libpng), so a picture is held once while it decodes, not two or three
// times over (a decoder's buffer, an image, the texture); JPEG goes through ImageCodec. A picture
// drawn smaller than its file (in a smaller window) is shrunk as it is read, and held only at the
// size it is drawn at.
// Thread safety: any thread (each call works on its own file and texture).

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

class Texture;

class TextureFile {
public:
    /// The file's pixels as a new texture; null with *error set on a missing, damaged or too
    /// large file (the same sizes and formats ImageCodec::LoadFile takes). With a `scale` below
    /// 1 the texture is the picture made that much smaller (ImageShrinker) as its rows are read,
    /// each side ImageShrinker::ScaledSide of the file's.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& path,
                                         std::string* error = nullptr, float scale = 1.0f);
};

}  // namespace Engine
