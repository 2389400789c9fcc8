#pragma once
// Image files decoded straight into a texture: a PNG's rows are written into the texture's own
// pixels as they are read (libpng), so a picture is held once while it decodes, not two or three
// times over (a decoder's buffer, an image, the texture); JPEG goes through ImageCodec.
// Thread safety: any thread (each call works on its own file and texture).

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

class Texture;

class TextureFile {
public:
    /// The file's pixels as a new texture; null with *error set on a missing, damaged or too
    /// large file (the same sizes and formats ImageCodec::LoadFile takes).
    static std::shared_ptr<Texture> Load(const std::filesystem::path& path,
                                         std::string* error = nullptr);
};

}  // namespace Engine
