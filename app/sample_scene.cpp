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

namespace ShapePuzzle {
namespace {
using namespace Engine;

// Pulses the button and throws confetti on each tap.
class SampleController : public Behaviour {
public:
    SampleController(ObjectRef<UI::Button> button, ObjectRef<ParticleSystem> confetti)
        : m_button(button), m_confetti(confetti) {}

    void Start() override {
        UI::Button* button = m_button.Get();
        if (!button) return;
        Tweens::Scale(button->transform(), 1.08f, 0.6f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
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

RectTransform* Place(GameObject* go, Vector2 position, Vector2 size) {
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

UI::Image* AddImage(GameObject* parent, const std::string& name, const std::string& sprite,
                    Vector2 position, Vector2 size, Color fallback) {
    GameObject* go = GameObject::Create(name, parent);
    Place(go, position, size);
    auto* image = go->AddComponent<UI::Image>();
    auto found = SpriteRegistry::Has(sprite) ? SpriteRegistry::Get(sprite) : nullptr;
    if (found && found->texture()) {
        image->SetSprite(found);
        image->SetPreserveAspect(true);
    } else {
        image->SetColor(fallback);
    }
    return image;
}

void BuildCanvas(GameObject* canvas) {
    GameObject* background = GameObject::Create("Background", canvas);
    auto* fill = background->AddComponent<RectTransform>();
    fill->SetAnchors({0, 0}, {1, 1});
    fill->SetSizeDelta({0, 0});
    auto* image = background->AddComponent<UI::Image>();
    auto sprite = SpriteRegistry::Has("bg_3") ? SpriteRegistry::Get("bg_3") : nullptr;
    if (sprite && sprite->texture()) {
        image->SetSprite(sprite);
    } else {
        image->SetColor({0.99f, 0.93f, 0.75f});
    }
    image->SetRaycastTarget(false);

    GameObject* pictures = GameObject::Create("Pictures", canvas);
    Place(pictures, {0, 40}, {1500, 420});
    AddImage(pictures, "Owl", "owl_full", {-520, 0}, {380, 380}, {0.55f, 0.36f, 0.2f});
    AddImage(pictures, "Fish", "fish_full", {0, 0}, {380, 380}, {0.2f, 0.55f, 0.9f});
    AddImage(pictures, "Cat", "cat_full", {520, 0}, {380, 380}, {0.95f, 0.6f, 0.25f});

    GameObject* title = GameObject::Create("Title", canvas);
    Place(title, {0, 380}, {1400, 160});
    auto* text = title->AddComponent<UI::Text>();
    text->SetText("Shape Puzzle");
    text->SetFontSize(120);
    text->SetBold(true);
    text->SetAlignment(TextAlignment::Center);
    text->SetColor({0.36f, 0.2f, 0.55f});
}
}  // namespace

void BuildSampleScene() {
    GameObject* eye = GameObject::Create("Main Camera");
    auto* camera = eye->AddComponent<Camera>();
    camera->SetBackgroundColor({0.53f, 0.81f, 0.92f});
    eye->transform()->SetPosition({0, 0, -10});

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
    canvas->AddComponent<Canvas>();
    BuildCanvas(canvas);

    GameObject* play = GameObject::Create("PlayButton", canvas);
    Place(play, {0, -360}, {320, 320});
    AddImage(play, "Icon", "play_button", {0, 0}, {320, 320}, {0.3f, 0.75f, 0.35f})
        ->SetRaycastTarget(false);
    auto* hit = play->AddComponent<UI::Image>();
    hit->SetColor(Color::Clear());
    auto* button = play->AddComponent<UI::Button>();
    button->SetTargetGraphic(play->FindChild("Icon")->GetComponent<UI::Image>());

    GameObject* fx = GameObject::Create("Confetti", canvas);
    Place(fx, {0, -300}, {10, 10});
    auto* confetti = fx->AddComponent<ParticleSystem>();
    confetti->UsePreset(ParticlePreset::Confetti);

    canvas->AddComponent<SampleController>(ObjectRef<UI::Button>(button),
                                           ObjectRef<ParticleSystem>(confetti));
}

}  // namespace ShapePuzzle
