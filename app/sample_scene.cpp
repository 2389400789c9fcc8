/*
 * Puts a small UI scene together in code: each visible node starts as a NodeDef that
 * UI::CreateNode turns into an object under its parent. BuildSampleScene makes the camera and
 * canvas, lets BuildCanvas fill in the scenery, then adds the button and the confetti.
 * SampleController comes last, since it takes references to both and joins them when it starts.
 */
#include "app/sample_scene.h"

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_node.h"

namespace ShapePuzzle {
namespace {
using namespace Engine;

// Pulses the button and throws confetti on each tap.
class SampleController : public Cloneable<SampleController> {
public:
    // Only stores the references; the button is first looked up in Start.
    SampleController(ObjectRef<UI::Button> button, ObjectRef<ParticleSystem> confetti)
        : m_button(button), m_confetti(confetti) {}

    void Start() override {
        UI::Button* button = m_button.Get();
        if (!button) return;
        // Endless yoyo loops swing the scale to 1.08 and back at 0.6 s each way, so one full pulse
        // lasts 1.2 s.
        Tweens::Scale(button->transform(), 1.08f, 0.6f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
        // The listener captures this local copy rather than the controller, and looks the particle
        // system up again on each tap, so a tap finds either a live one or null.
        ObjectRef<ParticleSystem> confetti = m_confetti;
        button->onClick().AddListener([confetti] {
            Log::Info("Sample: play button tapped");
            if (ParticleSystem* particles = confetti.Get()) particles->Play();
        });
    }

private:
    ObjectRef<UI::Button> m_button;
    ObjectRef<ParticleSystem> m_confetti;
};

// The fallback colour travels with the sprite name, so one definition covers both looks.
UI::NodeDef Picture(std::string name, std::string sprite, Vector2 position, Color fallback) {
    UI::NodeDef def;
    def.name = std::move(name);
    def.sprite = std::move(sprite);
    def.position = position;
    def.size = {380, 380};
    def.preserveAspect = true;
    def.fallbackColor = fallback;
    return def;
}

void BuildCanvas(GameObject* canvas) {
    UI::NodeDef background = UI::StretchedNodeDef("Background");
    background.sprite = "bg_3";
    background.fallbackColor = Color{0.99f, 0.93f, 0.75f};
    background.raycastTarget = false;
    UI::CreateNode(canvas, background);

    UI::NodeDef pictures;
    pictures.name = "Pictures";
    pictures.position = {0, 40};
    pictures.size = {1500, 420};
    GameObject* row = UI::CreateNode(canvas, pictures);
    // Centres 520 apart with pictures 380 wide leave gaps of 140, and the row spans 1420 of its
    // parent's 1500.
    UI::CreateNode(row, Picture("Owl", "owl_full", {-520, 0}, {0.55f, 0.36f, 0.2f}));
    UI::CreateNode(row, Picture("Fish", "fish_full", {0, 0}, {0.2f, 0.55f, 0.9f}));
    UI::CreateNode(row, Picture("Cat", "cat_full", {520, 0}, {0.95f, 0.6f, 0.25f}));

    UI::NodeDef title;
    title.name = "Title";
    title.position = {0, 380};
    title.size = {1400, 160};
    title.text = UI::TextDef{
        .text = "Shape Puzzle", .fontSize = 120, .bold = true, .color = {0.36f, 0.2f, 0.55f}};
    UI::CreateNode(canvas, title);
}
}  // namespace

void BuildSampleScene() {
    GameObject* eye = GameObject::Create("Main Camera");
    auto* camera = eye->AddComponent<Camera>();
    camera->SetBackgroundColor({0.53f, 0.81f, 0.92f});
    eye->transform()->SetPosition({0, 0, -10});

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    // A match of 0.5 weighs width and height equally when the canvas is scaled.
    canvas->AddComponent<CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
    canvas->AddComponent<Canvas>();
    BuildCanvas(canvas);

    UI::NodeDef playDef;
    playDef.name = "PlayButton";
    playDef.position = {0, -360};
    playDef.size = {320, 320};
    playDef.image = true;
    playDef.color = Color::Clear();  // the hit area; the icon below shows the look
    playDef.components = {UI::With<UI::Button>()};
    GameObject* play = UI::CreateNode(canvas, playDef);
    UI::NodeDef icon = Picture("Icon", "play_button", {0, 0}, {0.3f, 0.75f, 0.35f});
    icon.size = {320, 320};
    // Keeps the icon from taking the press, which belongs to the button's own clear image.
    icon.raycastTarget = false;
    auto* button = play->GetComponent<UI::Button>();
    // The button's own image is transparent, so it is given the icon as its target graphic.
    button->SetTargetGraphic(UI::CreateNode(play, icon)->GetComponent<UI::Image>());

    UI::NodeDef fxDef;
    fxDef.name = "Confetti";
    fxDef.position = {0, -300};
    fxDef.size = {10, 10};
    fxDef.components = {UI::With<ParticleSystem>()};
    GameObject* fx = UI::CreateNode(canvas, fxDef);
    auto* confetti = fx->GetComponent<ParticleSystem>();
    confetti->UsePreset(ParticlePreset::Confetti);

    canvas->AddComponent<SampleController>(ObjectRef<UI::Button>(button),
                                           ObjectRef<ParticleSystem>(confetti));
}

}  // namespace ShapePuzzle
