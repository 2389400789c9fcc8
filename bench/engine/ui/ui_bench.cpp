// UI costs: a raycast over 2,000 elements, and the engine's share of a 1920x1080 frame with
// 300 sprites and 20 texts (input, updates, tweens, layout and the draw list; the backend's
// drawing is left out), next to the same frame drawn by the headless software renderer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/core/game_object.h"
#include "engine/media/media_services.h"
#include "engine/media/texture.h"
#include "engine/tween/tweens.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_harness.h"
#include "engine/ui/ui_renderer.h"

namespace Engine {
namespace {

// The sprite's rectangle covers the whole texture: size 16 gives {0, 0, 16, 16}.
std::shared_ptr<Sprite> SolidSprite(int size, Color color) {
    auto texture = std::make_shared<Texture>(size, size);
    texture->Fill(color);
    const float s = static_cast<float>(size);
    return Sprite::Create(texture, {0, 0, s, s});
}

GameObject* MakeCanvas() {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<CanvasScaler>();
    root->AddComponent<Canvas>();
    return root;
}

// Makes a square. A caller that needs another shape sets the size again through the returned
// image, as the background of the frame scene does.
UI::Image* AddImage(GameObject* parent, Vector2 at, float size, std::shared_ptr<Sprite> sprite) {
    GameObject* go = GameObject::Create("Image", parent);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchoredPosition(at);
    rect->SetSizeDelta({size, size});
    auto* image = go->AddComponent<UI::Image>();
    image->SetSprite(std::move(sprite));
    return image;
}

// 2,000 images in nested panels (40 panels of 50); the ray lands on the bottom-most one, so
// every element above it is tested first.
void BM_RaycastOverTwoThousandElements(benchmark::State& state) {
    UiHarness harness;
    GameObject* canvas = MakeCanvas();
    auto sprite = SolidSprite(16, Color::White());
    // Created before the panels, so it lies beneath them. It covers x -930 to -870 and y -530 to
    // -470, clear of the other images, whose centres start at x -800 and y -300. The ray therefore
    // hits nothing on its way down.
    UI::Image* target = AddImage(canvas, {-900, -500}, 60, sprite);
    for (int p = 0; p < 40; ++p) {
        GameObject* panel = GameObject::Create("Panel", canvas);
        panel->AddComponent<RectTransform>()->SetSizeDelta({1920, 1080});
        for (int i = 0; i < 50; ++i) {
            // p * 50 + i numbers the images from 0 to 1999 across all panels and lays them out in
            // 40 columns and 50 rows. Image 10 of panel 1 is number 60: column 20, row 1, so x = 0
            // and y = -288.
            const float x = -800 + static_cast<float>((p * 50 + i) % 40) * 40;
            const float y = -300 + static_cast<float>((p * 50 + i) / 40) * 12;
            AddImage(panel, {x, y}, 30, sprite);
        }
    }
    // A frame has to run first, because it collects the elements that the rays are tested against.
    harness.StepFrame();
    // Anchored positions count from the canvas centre and the ray from the screen's corner, so
    // half of 1920x1080 is added, giving (60, 40).
    const Vector2 point{960 - 900, 540 - 500};
    state.counters["elements"] = static_cast<double>(UiRenderer::Elements().size());
    for (auto _ : state) {
        GameObject* hit = EventSystem::Raycast(point);
        benchmark::DoNotOptimize(hit);
        // Checked on every ray, so a wrong hit cannot pass as a fast result.
        if (hit != target->gameObject()) state.SkipWithError("the ray hit the wrong element");
    }
}
BENCHMARK(BM_RaycastOverTwoThousandElements)->Unit(benchmark::kMicrosecond);

// The frame's element collection for the same 2,000 elements (done once per frame, not per ray).
void BM_CollectTwoThousandElements(benchmark::State& state) {
    UiHarness harness;
    GameObject* canvas = MakeCanvas();
    auto sprite = SolidSprite(16, Color::White());
    for (int i = 0; i < 2000; ++i) {
        // 60 columns and 34 rows, the last holding 20 images. A spacing of 30 with size 25 leaves
        // gaps between them. All sit directly under the canvas, without the nested panels of the
        // raycast scene.
        AddImage(canvas,
                 {-900 + static_cast<float>(i % 60) * 30, -500 + static_cast<float>(i / 60) * 30},
                 25, sprite);
    }
    harness.StepFrame();
    for (auto _ : state) UiRenderer::Collect(nullptr);
}
BENCHMARK(BM_CollectTwoThousandElements)->Unit(benchmark::kMicrosecond);

// A play-screen-like canvas: background, 299 sprites (a tenth turned, a few pulsing with
// tweens) and 20 texts.
void BuildFrameScene() {
    GameObject* eye = GameObject::Create("Main Camera");
    eye->AddComponent<Camera>();
    GameObject* canvas = MakeCanvas();
    // Added first, so it lies behind everything else. It starts as a 1920 square and is then cut
    // to the screen's height.
    AddImage(canvas, {0, 0}, 1920, SolidSprite(64, {0.9f, 0.95f, 1}))
        ->rectTransform()
        ->SetSizeDelta({1920, 1080});
    std::vector<std::shared_ptr<Sprite>> sprites;
    // Ten separate textures, so neighbouring images in the draw order do not share one.
    for (int i = 0; i < 10; ++i) {
        sprites.push_back(SolidSprite(128, {0.1f * static_cast<float>(i), 0.5f, 0.8f, 0.9f}));
    }
    for (int i = 0; i < 299; ++i) {
        // The multipliers scatter the images without random numbers, so each run builds the same
        // scene. For i = 20, 1940 % 1760 = 180 gives x = -700 and 1060 % 960 = 100 gives y = -380.
        const Vector2 at{-880 + static_cast<float>((i * 97) % 1760),
                         -480 + static_cast<float>((i * 53) % 960)};
        UI::Image* image = AddImage(canvas, at, 90 + static_cast<float>(i % 80),
                                    sprites[static_cast<std::size_t>(i % 10)]);
        // 30 images are turned. The 10 that pulse are among them, since a multiple of 30 is also a
        // multiple of 10.
        if (i % 10 == 0) image->rectTransform()->SetLocalEulerAngles({0, 0, 15});
        if (i % 30 == 0) Tweens::Scale(image->transform(), 1.1f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("Text", canvas);
        auto* rect = go->AddComponent<RectTransform>();
        // Four columns and five rows; i = 5 is column 1, row 1, at (-250, 220).
        rect->SetAnchoredPosition(
            {-700 + static_cast<float>(i % 4) * 450, 400 - static_cast<float>(i / 4) * 180});
        rect->SetSizeDelta({400, 80});
        auto* text = go->AddComponent<UI::Text>();
        text->SetText("Picture " + std::to_string(i + 1));
        text->SetFontSize(48);
    }
}

struct FrameBench {
    // The harness member already exists when this body runs, so objects can be created here. The
    // media services go in before the scene is built and stepped. If no backend could be made the
    // scene is still built, so the benchmarks must test the backend before they run.
    FrameBench() {
        BackendOptions options;
        options.headless = true;
        backend = CreateBackend(options);
        if (backend) backend->InstallMediaServices();
        Tweens::Install();
        BuildFrameScene();
        harness.StepFrames(2);  // texts rasterised and cached
    }
    // Tweens are killed while their objects still exist, and the media services are reset before
    // the backend that installed them shuts down. The members are destroyed only after this body,
    // the backend before the harness.
    ~FrameBench() {
        Tweens::KillAll();
        MediaServices::Reset();
        if (backend) backend->Shutdown();
    }
    UiHarness harness;
    std::unique_ptr<Backend> backend;
};

void BM_FrameEngineShare(benchmark::State& state) {
    FrameBench bench;
    if (!bench.backend) return state.SkipWithError("no headless backend");
    // Taken away only after the constructor has stepped its two frames with the renderer in place,
    // so the text work is already done.
    MediaServices::SetRender(nullptr);  // everything but the backend's drawing
    for (auto _ : state) bench.harness.StepFrame();
    // Read after the loop, so it describes the last frame only.
    state.counters["quads"] = static_cast<double>(UiRenderer::LastFrame().Size());
}
BENCHMARK(BM_FrameEngineShare)->Unit(benchmark::kMicrosecond);

// Same scene and loop as the engine's share but with the renderer left in, so the difference
// between the two times is the cost of drawing.
void BM_FrameWithSoftwareRenderer(benchmark::State& state) {
    FrameBench bench;
    if (!bench.backend) return state.SkipWithError("no headless backend");
    for (auto _ : state) bench.harness.StepFrame();
    state.counters["quads"] = static_cast<double>(UiRenderer::LastFrame().Size());
}
BENCHMARK(BM_FrameWithSoftwareRenderer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Engine
