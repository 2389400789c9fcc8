#pragma once
// The pieces the panel builders share, each a UI node definition: a hidden overlay root that
// takes every tap meant for what lies below (and dims it), a hidden full-screen root with
// its own background (panels shown as screens), the panel box, sprite buttons (an Image with a
// Button), texts and particle bursts. Sizes are reference pixels of the 1920 x 1080 canvas; every
// button is at least 120 x 120, a child's tap target.
// Thread safety: main thread only.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/ui_node.h"

namespace Engine {
class ParticleSystem;
enum class ParticlePreset;
namespace UI {
class Button;
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace PanelLayout {

/// Smallest side of a tap target, reference pixels.
constexpr float kMinTapSize = 120;

/// Whether the ad banner stays up while a panel is shown (the panel then keeps clear of it) or
/// the panel takes it down.
enum class Banner { TakenDown, StaysUp };

/// A hidden overlay root under `canvas`, laid on the screen's safe area (what it holds stays clear
/// of a notch, and of a banner that stays up), whose first child "dim" covers the whole screen:
/// it blocks what is below and dims it unless told not to (an overlay that opens over another
/// one: a second dim costs a full-screen blend).
Engine::GameObject* Overlay(Engine::GameObject* canvas, std::string name, bool dim = true,
                            Banner banner = Banner::TakenDown);
/// A hidden screen root under `canvas`, laid on the screen's safe area clear of the banner, whose
/// first child "backdrop" paints the whole screen with `backgroundSprite`.
Engine::GameObject* Screen(Engine::GameObject* canvas, std::string name,
                           std::string backgroundSprite);
/// The panel's box ("panel_box" stretched to `size`), centred at `position`.
Engine::GameObject* Box(Engine::GameObject* parent, Engine::Vector2 size,
                        Engine::Vector2 position = {0, 0}, std::string sprite = "panel_box");
/// A node made from `def` with a Button; its sprite (if any) is the button's look.
Engine::UI::Button* MakeButton(Engine::GameObject* parent, const Engine::UI::NodeDef& def);
/// A sprite button of `size` at `position`.
Engine::UI::Button* SpriteButton(Engine::GameObject* parent, std::string name, std::string sprite,
                                 Engine::Vector2 position, Engine::Vector2 size);
/// A sprite button placed from an anchor of its parent (a corner: {0, 1} is the top left).
Engine::UI::Button* AnchoredButton(Engine::GameObject* parent, std::string name, std::string sprite,
                                   Engine::Vector2 anchor, Engine::Vector2 position,
                                   Engine::Vector2 size);
/// A sprite button with a label on it.
Engine::UI::Button* LabelButton(Engine::GameObject* parent, std::string name, std::string sprite,
                                std::string label, Engine::Vector2 position, Engine::Vector2 size);
/// A text node that does not take taps.
Engine::UI::Text* MakeText(Engine::GameObject* parent, std::string name, Engine::UI::TextDef text,
                           Engine::Vector2 position, Engine::Vector2 size);
/// An image node that does not take taps.
Engine::UI::Image* MakeImage(Engine::GameObject* parent, std::string name, std::string sprite,
                             Engine::Vector2 position, Engine::Vector2 size);
/// A particle burst of a preset, drawn with the canvas and never hit by the pointer.
Engine::ParticleSystem* MakeParticles(Engine::GameObject* parent, std::string name,
                                      Engine::ParticlePreset preset, std::string sprite,
                                      Engine::Vector2 position);

}  // namespace PanelLayout
