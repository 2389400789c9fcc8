#pragma once
// Picture templates as UI-image template objects. Each picture is registered with Resources as a
// template named by its sprite name: a UI image of the board sprite, named after the picture (its
// object name), with one child image per piece at its place and size. Shape by Shape targets and
// Special Mode pieces start hidden (child 0, the base, is shown); Hidden Shape children are shown.
// Sprites sit in the sprite registry backed by their files and decode when first drawn, so
// registering costs no image decoding.
// Thread safety: main thread only.

#include <memory>

#include "game/content/content_catalogue.h"
#include "game/content/picture_template.h"

namespace Engine {
class GameObject;
}

class PictureTemplateObjects {
public:
    /// Makes every sprite of the catalogue findable in the sprite registry by its name, made
    /// from its file when first asked for; a name the registry already knows keeps its sprite,
    /// so pixels decoded before a scene load are not decoded again.
    static void RegisterSprites(const ContentCatalogue& catalogue);
    /// Registers a template builder for every picture under its sprite name.
    static void RegisterTemplates(const ContentCatalogue& catalogue);
    /// Builds a picture's object tree under holder and returns its root.
    static Engine::GameObject* Build(const PictureTemplate& picture, Engine::GameObject* holder);
    /// The picture's template object (built on first use, inactive), or null when not registered.
    static Engine::GameObject* Load(const PictureTemplate& picture);
    /// Lets go of the picture's template object `built` (destroyed at the end of the frame) once
    /// its play screen has closed: its images would otherwise hold the picture's sprites, whose
    /// decoded pixels the sprite registry can release only when nothing else holds them. The
    /// next Load builds the object again.
    static void Release(const std::shared_ptr<const PictureTemplate>& picture,
                        Engine::GameObject* built);
};
