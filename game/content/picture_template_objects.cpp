#include "game/content/picture_template_objects.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_node.h"

namespace {

constexpr int kModeSbs = 100;
constexpr int kModeSpecial = 300;

Engine::GameObject* ImageObject(const std::string& name, const ContentSprite& sprite,
                                Engine::Vector2 position, Engine::Vector2 size,
                                Engine::GameObject* parent) {
    Engine::UI::NodeDef def;
    def.name = name;
    def.sprite = sprite.name;
    def.position = position;
    def.size = size;
    return Engine::UI::CreateNode(parent, def);
}

// Which board children show before play: see the header.
bool StartsShown(int mode, std::size_t childIndex) {
    // With four children, mode 300 gives shown, hidden, hidden, hidden; mode 100 hides all four,
    // and any other mode value, 200 included, shows all four.
    if (mode == kModeSbs) return false;
    if (mode == kModeSpecial) return childIndex == 0;
    return true;
}

// Registering a builder also forgets the object built by the one before it.
void RegisterTemplate(const std::shared_ptr<const PictureTemplate>& picture) {
    // The lambda holds its own shared pointer, so the picture data lives as long as the builder
    // does, even if the caller drops its pointer.
    Engine::Resources::RegisterTemplate(picture->sprite.name,
                                        [picture](Engine::GameObject* holder) {
                                            return PictureTemplateObjects::Build(*picture, holder);
                                        });
}

}  // namespace

void PictureTemplateObjects::RegisterSprites(const ContentCatalogue& catalogue) {
    // Nothing is made per sprite here: a catalogue of thousands of pictures names tens of
    // thousands of sprites, of which a session draws a few hundred. The lookup shares the
    // catalogue's index, so it stays valid if the catalogue goes first.
    Engine::SpriteRegistry::SetFileLookup(
        [sprites = catalogue.SharedSprites()](std::string_view name) -> const std::string* {
            const ContentSprite* sprite = sprites->Find(name);
            return sprite ? &sprite->file : nullptr;
        });
}

void PictureTemplateObjects::RegisterTemplates(const ContentCatalogue& catalogue) {
    for (const auto& picture : catalogue.AllPictures()) RegisterTemplate(picture);
}

Engine::GameObject* PictureTemplateObjects::Build(const PictureTemplate& picture,
                                                  Engine::GameObject* holder) {
    const Engine::Vector2 size{static_cast<float>(picture.sprite.width),
                               static_cast<float>(picture.sprite.height)};
    // Piece positions are measured from the picture's centre, so each one serves unchanged as a
    // position under this root.
    Engine::GameObject* root = ImageObject(picture.name, picture.sprite, {0, 0}, size, holder);
    for (std::size_t i = 0; i < picture.children.size(); ++i) {
        const PieceTemplate& piece = picture.children[i];
        Engine::GameObject* child =
            ImageObject(piece.name, piece.sprite, piece.position, piece.size, root);
        // Hidden children are created too, which keeps the child index equal to the piece index.
        child->SetActive(StartsShown(picture.mode, i));
    }
    return root;
}

Engine::GameObject* PictureTemplateObjects::Load(const PictureTemplate& picture) {
    return Engine::Resources::LoadTemplate(picture.sprite.name);
}

void PictureTemplateObjects::Release(const std::shared_ptr<const PictureTemplate>& picture,
                                     Engine::GameObject* built) {
    if (!picture) return;
    // Registering comes before destroying: destruction waits for the end of the frame, and a Load
    // before then must build a new object, not return the dying one.
    RegisterTemplate(picture);
    if (built) Engine::Destroy(built);
}
