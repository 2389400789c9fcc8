/*
 * Holds the building blocks that panels are put together from. Overlay and Screen make a hidden
 * root on the canvas, fitted to the safe area, with a full-screen layer as its first child; the
 * caller then adds a box and its contents on top. The functions for buttons, texts, images and
 * particles hand back the component rather than its node, so a panel can store it directly.
 * Nothing here shows a panel: the root stays inactive until other code activates it.
 */
#include "game/scene/panel_layout.h"

#include <utility>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/screens/screen_fitters.h"

namespace PanelLayout {
namespace {

constexpr Engine::Color kDim{0.05f, 0.03f, 0.12f, 0.6f};

// Sets no anchors, so `position` counts from the parent's centre unless the caller changes them,
// as AnchoredButton does.
Engine::UI::NodeDef At(std::string name, Engine::Vector2 position, Engine::Vector2 size) {
    Engine::UI::NodeDef def;
    def.name = std::move(name);
    def.position = position;
    def.size = size;
    return def;
}

// A panel's root lies on the screen's safe area, so whatever it holds stays clear of a notch
// (and of the banner, for a panel the banner stays up over); its first child covers the whole
// screen behind the rest.
Engine::GameObject* SafeRoot(Engine::GameObject* canvas, std::string name, Banner banner) {
    Engine::UI::NodeDef def = Engine::UI::StretchedNodeDef(std::move(name));
    def.active = false;
    // True keeps the root above the banner's band as well; false lets the panel use that room.
    def.components = {Engine::UI::With<SafeAreaFitter>(banner == Banner::StaysUp)};
    return Engine::UI::CreateNode(canvas, def);
}

Engine::UI::NodeDef WholeScreen(std::string name) {
    Engine::UI::NodeDef def = Engine::UI::StretchedNodeDef(std::move(name));
    // The root stops at the safe area, so a child merely stretched over it would leave the strip
    // beside a notch uncovered; the bleed carries it out to the screen's edges, the bottom one
    // included.
    def.components = {Engine::UI::With<SafeAreaBleed>(/*bottom=*/true)};
    return def;
}

}  // namespace

Engine::GameObject* Overlay(Engine::GameObject* canvas, std::string name, bool dim, Banner banner) {
    Engine::GameObject* root = SafeRoot(canvas, std::move(name), banner);
    Engine::UI::NodeDef def = WholeScreen("dim");
    def.image = true;
    // A clear image still takes the taps; the renderer skips drawing it.
    def.color = dim ? kDim : Engine::Color::Clear();
    Engine::UI::CreateNode(root, def);
    // The caller gets the root, not the dim layer, so what it adds becomes a later sibling and is
    // drawn over the dimming.
    return root;
}

Engine::GameObject* Screen(Engine::GameObject* canvas, std::string name,
                           std::string backgroundSprite) {
    // Unlike Overlay this offers no banner choice: a full screen is always laid out clear of the
    // banner, though its backdrop still runs behind it.
    Engine::GameObject* root = SafeRoot(canvas, std::move(name), Banner::StaysUp);
    Engine::UI::NodeDef def = WholeScreen("backdrop");
    def.sprite = std::move(backgroundSprite);
    def.fallbackColor = Engine::Color{0.98f, 0.93f, 0.8f, 1};
    Engine::UI::CreateNode(root, def);
    return root;
}

Engine::GameObject* Box(Engine::GameObject* parent, Engine::Vector2 size, Engine::Vector2 position,
                        std::string sprite) {
    Engine::UI::NodeDef def = At("box", position, size);
    def.sprite = std::move(sprite);
    def.fallbackColor = Engine::Color{1, 0.97f, 0.9f, 1};
    return Engine::UI::CreateNode(parent, def);
}

Engine::UI::Button* MakeButton(Engine::GameObject* parent, const Engine::UI::NodeDef& def) {
    Engine::GameObject* node = Engine::UI::CreateNode(parent, def);
    // Added here, so the def passed in should not list a Button among its components.
    return node->AddComponent<Engine::UI::Button>();
}

Engine::UI::Button* SpriteButton(Engine::GameObject* parent, std::string name, std::string sprite,
                                 Engine::Vector2 position, Engine::Vector2 size) {
    Engine::UI::NodeDef def = At(std::move(name), position, size);
    def.sprite = std::move(sprite);
    def.fallbackColor = Engine::Color{0.55f, 0.75f, 0.95f, 1};
    return MakeButton(parent, def);
}

Engine::UI::Button* AnchoredButton(Engine::GameObject* parent, std::string name, std::string sprite,
                                   Engine::Vector2 anchor, Engine::Vector2 position,
                                   Engine::Vector2 size) {
    Engine::UI::NodeDef def = At(std::move(name), position, size);
    // Equal anchors pin the button to one point of the parent and keep its size fixed. With anchor
    // {1, 1} and position {-100, -100} its centre lies 100 in from the right and top edges.
    def.anchorMin = anchor;
    def.anchorMax = anchor;
    def.sprite = std::move(sprite);
    def.fallbackColor = Engine::Color{0.55f, 0.75f, 0.95f, 1};
    return MakeButton(parent, def);
}

Engine::UI::Button* LabelButton(Engine::GameObject* parent, std::string name, std::string sprite,
                                std::string label, Engine::Vector2 position, Engine::Vector2 size) {
    Engine::UI::NodeDef def = At(std::move(name), position, size);
    def.sprite = std::move(sprite);
    def.fallbackColor = Engine::Color{0.55f, 0.75f, 0.95f, 1};
    Engine::UI::TextDef text;
    text.text = std::move(label);
    text.fontSize = 52;
    text.bold = true;
    def.text = text;
    return MakeButton(parent, def);
}

Engine::UI::Text* MakeText(Engine::GameObject* parent, std::string name, Engine::UI::TextDef text,
                           Engine::Vector2 position, Engine::Vector2 size) {
    Engine::UI::NodeDef def = At(std::move(name), position, size);
    def.text = std::move(text);
    def.raycastTarget = false;
    return Engine::UI::CreateNode(parent, def)->GetComponent<Engine::UI::Text>();
}

Engine::UI::Image* MakeImage(Engine::GameObject* parent, std::string name, std::string sprite,
                             Engine::Vector2 position, Engine::Vector2 size) {
    Engine::UI::NodeDef def = At(std::move(name), position, size);
    def.sprite = std::move(sprite);
    // Requested explicitly so that an empty sprite name still yields an Image to return.
    def.image = true;
    def.raycastTarget = false;
    return Engine::UI::CreateNode(parent, def)->GetComponent<Engine::UI::Image>();
}

Engine::ParticleSystem* MakeParticles(Engine::GameObject* parent, std::string name,
                                      Engine::ParticlePreset preset, std::string sprite,
                                      Engine::Vector2 position) {
    Engine::UI::NodeDef def = At(std::move(name), position, {10, 10});
    def.raycastTarget = false;
    Engine::GameObject* node = Engine::UI::CreateNode(parent, def);
    auto* particles = node->AddComponent<Engine::ParticleSystem>();
    particles->UsePreset(preset);
    // An empty name keeps what the preset set up; a given sprite goes on after the preset, so it
    // is the one in force.
    if (!sprite.empty()) particles->SetSprite(Engine::SpriteRegistry::Get(sprite));
    return particles;
}

}  // namespace PanelLayout
