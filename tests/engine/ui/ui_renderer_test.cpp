/*
 * Checks what the UI draws, first as draw commands and then as real pixels. A test builds a scene,
 * steps the harness and reads the last frame's quads, with their colours and corners. The
 * HeadlessFrame tests put a headless backend behind MediaServices, the global the renderer draws
 * through, and read back its pixels or a screenshot. That global must point at a live device while
 * frames are stepped, and is reset before the backend shuts down. The later tests check which
 * frames are drawn at all and which area is reported as changed.
 */
#include "engine/ui/ui_renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "engine/backend/backend.h"
#include "engine/core/screen.h"
#include "engine/media/image.h"
#include "engine/media/media_services.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_harness.h"
#include "tests/engine/ui/ui_scene.h"

namespace Engine {
namespace {

// Counts the calls rather than keeping a visible flag, so a callback repeated without a change
// shows up as a wrong number.
class VisibilityProbe : public Cloneable<VisibilityProbe>, public IVisibilityHandler {
public:
    void OnBecameVisible() override { ++shown; }
    void OnBecameInvisible() override { ++hidden; }
    int shown = 0, hidden = 0;
};

TEST(UiRenderer, CanvasGroupAlphaMultipliesDownTheTree) {
    UiHarness harness;
    GameObject* canvas = UiScene::MakeCanvas();
    GameObject* panel = UiScene::MakeRect(canvas, "Panel", {0, 0}, {400, 400});
    panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* inner = UiScene::MakeRect(panel, "Inner", {0, 0}, {300, 300});
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    UiScene::MakeImage(inner, "Dot", {0, 0}, {10, 10}, Color(1, 0, 0, 0.8f));
    harness.StepFrame();
    const auto& commands = UiRenderer::LastFrame().Commands();
    ASSERT_EQ(commands.size(), 1u);
    // The image's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2. The panels have no graphic,
    // so the dot is the only command.
    EXPECT_NEAR(commands[0].color.a, 0.2f, 1e-5);
    // Corner 0 is the bottom left and corner 2 the top right: the 10x10 dot sits 5 pixels either
    // side of the screen's centre (960, 540).
    EXPECT_EQ(commands[0].corners[0], Vector2(955, 535));
    EXPECT_EQ(commands[0].corners[2], Vector2(965, 545));
}

TEST(UiRenderer, DrawOrderIsSiblingOrderAndFilledImagesShowAPart) {
    UiHarness harness;
    GameObject* canvas = UiScene::MakeCanvas();
    UiScene::MakeImage(canvas, "First", {0, 0}, {100, 100}, Color(1, 0, 0));
    UI::Image* bar = UiScene::MakeImage(canvas, "Bar", {0, 0}, {200, 20}, Color(0, 1, 0));
    bar->SetType(UI::ImageType::Filled);
    bar->SetFillAmount(0.25f);
    harness.StepFrame();
    const auto& commands = UiRenderer::LastFrame().Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].color, Color(1, 0, 0));
    // The whole bar would span x 860 to 1060. A quarter of its 200 pixels is 50, so the quad ends
    // at 910 while its height stays whole.
    EXPECT_EQ(commands[1].corners[0], Vector2(860, 530));
    EXPECT_EQ(commands[1].corners[2], Vector2(910, 550));
}

TEST(UiRenderer, VisibilityCallbacksWhenLeavingAndEnteringTheScreen) {
    UiHarness harness;
    GameObject* canvas = UiScene::MakeCanvas();
    UI::Image* piece = UiScene::MakeImage(canvas, "Piece", {0, 0}, {100, 100});
    auto* probe = piece->gameObject()->AddComponent<VisibilityProbe>();
    harness.StepFrame();
    EXPECT_EQ(probe->shown, 1);
    // Moves the box to x 3910..4010, well past the right edge at 1920.
    piece->rectTransform()->SetAnchoredPosition({3000, 0});
    harness.StepFrame();
    EXPECT_EQ(probe->hidden, 1);
    // A second frame off screen must not report it again: the callbacks mark changes, not states.
    harness.StepFrame();
    EXPECT_EQ(probe->hidden, 1);
    piece->rectTransform()->SetAnchoredPosition({0, 0});
    harness.StepFrame();
    EXPECT_EQ(probe->shown, 2);
    // Disabling reports the image as hidden at once, without waiting for a frame.
    piece->SetEnabled(false);
    EXPECT_EQ(probe->hidden, 2);
}

TEST(UiRenderer, SpriteRenderersDrawThroughTheMainCameraBeforeCanvases) {
    UiHarness harness;
    GameObject* eye = GameObject::Create("Main Camera");
    eye->AddComponent<Camera>()->SetOrthographicSize(5.4f);  // 100 pixels per unit
    // The canvas is created before the ball and still draws after it, so the order does not come
    // from creation.
    GameObject* canvas = UiScene::MakeCanvas();
    UiScene::MakeImage(canvas, "Overlay", {0, 0}, {10, 10});
    GameObject* world = GameObject::Create("Ball");
    world->transform()->SetPosition({2, 1, 0});
    auto* sprite = world->AddComponent<SpriteRenderer>();
    sprite->SetSprite(UiScene::HalfOpaqueSprite(50, 100));  // 0.5 x 1 units
    auto* probe = world->AddComponent<VisibilityProbe>();
    harness.StepFrame();
    const auto& commands = UiRenderer::LastFrame().Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_NE(commands[0].texture, nullptr);
    // The ball's centre is 2 units right and 1 up, or 200 and 100 pixels from the screen's centre.
    // Its 50x100 quad then starts at (1135, 590).
    EXPECT_NEAR(commands[0].corners[0].x, 960 + 200 - 25, 1e-3);
    EXPECT_NEAR(commands[0].corners[0].y, 540 + 100 - 50, 1e-3);
    // The overlay image has no sprite, so a null texture identifies it as the second command.
    EXPECT_EQ(commands[1].texture, nullptr);
    EXPECT_EQ(probe->shown, 1);
    world->transform()->SetPosition({20, 0, 0});  // beyond the camera's 17.8-unit width
    harness.StepFrame();
    EXPECT_EQ(probe->hidden, 1);
    EXPECT_FALSE(sprite->isVisible());
}

TEST(UiRenderer, ParticlesBurstAndDieOut) {
    UiHarness harness;
    GameObject* canvas = UiScene::MakeCanvas();
    GameObject* fx = UiScene::MakeRect(canvas, "Confetti", {0, 0}, {10, 10});
    auto* particles = fx->AddComponent<ParticleSystem>();
    particles->UsePreset(ParticlePreset::Confetti);
    particles->Play();
    // Play emits the whole burst at once, before any frame is stepped.
    EXPECT_EQ(particles->particleCount(), particles->settings().count);
    harness.StepFrame();
    // One quad a particle; the rect that carries the system draws nothing itself.
    EXPECT_EQ(UiRenderer::LastFrame().Size(),
              static_cast<std::size_t>(particles->settings().count));
    // The extra tenth of a second takes the clock past the end of the particles' lifetime, after
    // which the system stops by itself.
    harness.StepSeconds(particles->settings().lifetime + 0.1);
    EXPECT_FALSE(particles->isPlaying());
    particles->UsePreset(ParticlePreset::StarBurst);
    particles->Play();
    EXPECT_TRUE(particles->isPlaying());
    particles->Stop();
    // Stop removes the live particles at once instead of letting them finish.
    EXPECT_EQ(particles->particleCount(), 0);
}

// Real pixels through the headless backend.
class HeadlessFrame : public ::testing::Test {
protected:
    void SetUp() override {
        BackendOptions options;
        options.headless = true;
        options.width = 320;
        options.height = 240;
        std::string error;
        backend = CreateBackend(options, &error);
        ASSERT_TRUE(backend) << error;
        backend->InstallMediaServices();
        Screen::SetSize(320, 240);
        Screen::SetSafeArea({0, 0, 320, 240});
    }
    void TearDown() override {
        // The services are reset first, so that they never refer to a backend already shut down.
        // TearDown also runs when SetUp failed, hence the null check below.
        MediaServices::Reset();
        if (backend) backend->Shutdown();
    }
    std::unique_ptr<Backend> backend;
};

TEST_F(HeadlessFrame, RendersKnownPixelsAndSavesAScreenshot) {
    UiHarness harness(1, 320, 240);
    GameObject* eye = GameObject::Create("Main Camera");
    eye->AddComponent<Camera>()->SetBackgroundColor(Color(0, 0, 1));
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    // With a constant pixel size one canvas unit is one pixel, so the pixel positions below can be
    // worked out directly from the rects.
    canvas->AddComponent<CanvasScaler>()->SetUiScaleMode(ScaleMode::ConstantPixelSize);
    canvas->AddComponent<Canvas>();
    UiScene::MakeImage(canvas, "Red", {0, 0}, {100, 50}, Color(1, 0, 0));
    UI::Image* half = UiScene::MakeImage(canvas, "Half", {0, 80}, {100, 20}, Color(0, 1, 0));
    half->SetType(UI::ImageType::Filled);
    half->SetFillAmount(0.5f);
    const auto path = std::filesystem::temp_directory_path() /
                      ("sp_ui_headless_frame_" + std::to_string(getpid()) + ".png");
    // A file left from an earlier run must not pass for the new screenshot.
    std::filesystem::remove(path);
    bool saved = false;
    // The request is only noted here; the next stepped frame draws, saves and calls back. The
    // callback writes to a local, so that frame has to be stepped before the test returns.
    UiRenderer::RequestScreenshot(path, [&](bool ok, const std::string&) { saved = ok; });
    harness.StepFrame();
    ASSERT_TRUE(saved);
    const auto image = ImageCodec::LoadFile(path);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 320);
    // Rows are stored top first: screen y (up) is row 239 - y.
    const auto at = [&](int x, int y) { return image->GetPixel(x, 239 - y); };
    // The red box covers x 110..210 and y 95..145 around the centre (160, 120). The samples are
    // its middle, a point just inside its bottom-left corner, the far background and a point 5
    // pixels past its right edge.
    EXPECT_EQ(at(160, 120), Color(1, 0, 0));
    EXPECT_EQ(at(112, 97), Color(1, 0, 0));
    EXPECT_EQ(at(10, 10), Color(0, 0, 1));
    EXPECT_EQ(at(215, 120), Color(0, 0, 1));
    // The bar spans x 110..210 around y 200, and half of it ends at x 160.
    EXPECT_EQ(at(130, 200), Color(0, 1, 0));  // left half of the filled bar
    EXPECT_EQ(at(190, 200), Color(0, 0, 1));  // right half not filled
    std::filesystem::remove(path);
}

TEST_F(HeadlessFrame, TextIsRasterisedIntoItsBox) {
    if (!TextRasterizer::FindDefaultFont()) GTEST_SKIP() << "the default font is not installed";
    UiHarness harness(1, 320, 240);
    GameObject* eye = GameObject::Create("Main Camera");
    eye->AddComponent<Camera>()->SetBackgroundColor(Color(0, 0, 0));
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>()->SetUiScaleMode(ScaleMode::ConstantPixelSize);
    canvas->AddComponent<Canvas>();
    GameObject* label = UiScene::MakeRect(canvas, "Title", {0, 0}, {300, 60});
    auto* text = label->AddComponent<UI::Text>();
    text->SetText("Shape Puzzle");
    text->SetFontSize(32);
    text->SetAlignment(TextAlignment::Center);
    harness.StepFrame();
    const Vector2 size = text->RenderedSize();
    EXPECT_GT(size.x, 100);
    EXPECT_LE(size.x, 300);
    const auto pixels = MediaServices::Render()->ReadPixels();
    ASSERT_TRUE(pixels);
    // The start values lie outside the other way round, so the first lit pixel sets both ends.
    int lit = 0, outside = 0, left = 320, right = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            // The 300x60 box around (160, 120). It is symmetrical about the middle row, so the
            // test reads the same whether rows run up or down.
            const bool inBox = x >= 10 && x < 310 && y >= 90 && y < 150;
            const bool on = pixels->GetPixel(x, y).r > 0.5f;
            (inBox ? lit : outside) += on ? 1 : 0;
            if (on) left = std::min(left, x), right = std::max(right, x);
        }
    }
    // Also guards the centring check: with no pixel lit, left and right would keep 320 and 0,
    // whose mean is 160 as well.
    EXPECT_GT(lit, 200);
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR((left + right) / 2.0, 160, 6);  // centred
}

TEST_F(HeadlessFrame, TextOnAScaledCanvasIsRasterisedAtItsScreenSize) {
    if (!TextRasterizer::FindDefaultFont()) GTEST_SKIP() << "the default font is not installed";
    // Large enough for the 300x60 label at scale 2, which is 600x120 pixels. The test reads the
    // quads and not the pixels, so the backend's own 320x240 does not matter.
    UiHarness harness(1, 640, 480);
    const auto label = [](float scale, const char* name) {
        GameObject* canvas = GameObject::Create(name);
        canvas->AddComponent<RectTransform>();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(ScaleMode::ConstantPixelSize);
        scaler->SetScaleFactor(scale);
        canvas->AddComponent<Canvas>();
        auto* text =
            UiScene::MakeRect(canvas, "Label", {0, 0}, {300, 60})->AddComponent<UI::Text>();
        text->SetText("Shape");
        text->SetFontSize(32);
        return text;
    };
    UI::Text* small = label(1, "Small");
    UI::Text* large = label(2, "Large");
    harness.StepFrame();
    const auto& commands = UiRenderer::LastFrame().Commands();
    ASSERT_EQ(commands.size(), 2u);
    const float smallWidth = commands[0].corners[1].x - commands[0].corners[0].x;
    const float largeWidth = commands[1].corners[1].x - commands[1].corners[0].x;
    // The tolerance allows for glyph widths that do not double exactly when rasterised at twice
    // the size.
    EXPECT_NEAR(largeWidth, 2 * smallWidth, 4);
    EXPECT_EQ(commands[1].texture->Width(), static_cast<int>(largeWidth));  // one texel a pixel
    // RenderedSize is in canvas units, so the scale drops out and both labels report nearly the
    // same width.
    EXPECT_NEAR(large->RenderedSize().x, small->RenderedSize().x, 2);
}

// A still screen is drawn once: frames that would draw what is shown already are skipped, and
// the picture kept is the one drawing it again gives (a screenshot draws it again). Any change
// to what is on it draws one new frame.
TEST_F(HeadlessFrame, StillSceneDrawsNoNewFrameAndAnyChangeDrawsOne) {
    UiHarness harness(1, 320, 240);
    GameObject* eye = GameObject::Create("Main Camera");
    auto* camera = eye->AddComponent<Camera>();
    camera->SetBackgroundColor(Color(0, 0, 1));
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>()->SetUiScaleMode(ScaleMode::ConstantPixelSize);
    canvas->AddComponent<Canvas>();
    UI::Image* box = UiScene::MakeImage(canvas, "Box", {0, 0}, {100, 50}, Color(1, 0, 0));
    // The test keeps its own pointer to the texture, so it can repaint the pixels later behind the
    // sprite's back.
    auto texture = std::make_shared<Texture>(4, 4);
    texture->Fill(Color(0, 1, 0));
    UI::Image* picture = UiScene::MakeImage(canvas, "Picture", {-100, 60}, {40, 40});
    picture->SetSprite(Sprite::Create(texture, {0, 0, 4, 4}));
    GameObject* panel = UiScene::MakeImage(canvas, "Panel", {100, -60}, {60, 60})->gameObject();
    panel->SetActive(false);
    // Draws the first picture, so that the counts below start from a screen already shown.
    harness.StepFrame();
    // Gives the number of frames really drawn while the given number is stepped, as the difference
    // of a running total.
    const auto drawnAfter = [&](int frames) {
        const std::uint64_t before = UiRenderer::FramesDrawn();
        for (int i = 0; i < frames; ++i) harness.StepFrame();
        return UiRenderer::FramesDrawn() - before;
    };
    EXPECT_EQ(drawnAfter(30), 0u) << "nothing moves";
    // Read before the screenshot forces a redraw; afterwards the comparison would set the redrawn
    // frame against itself.
    const auto kept = MediaServices::Render()->ReadPixels();
    ASSERT_TRUE(kept);
    const auto shot = std::filesystem::temp_directory_path() /
                      ("sp_ui_still_frame_" + std::to_string(getpid()) + ".png");
    bool saved = false;
    UiRenderer::RequestScreenshot(shot, [&](bool ok, const std::string&) { saved = ok; });
    EXPECT_EQ(drawnAfter(1), 1u) << "a screenshot draws the frame it saves";
    ASSERT_TRUE(saved);
    const auto redrawn = ImageCodec::LoadFile(shot);
    std::filesystem::remove(shot);
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(redrawn->pixels, kept->pixels) << "the kept frame is the frame drawn again";

    // The changes add up, each made on the scene the earlier ones left. Repainting the texture
    // leaves every quad and texture pointer as it was, so comparing those alone would miss it. The
    // last entry changes nothing in the scene: the picture on screen is lost and has to be drawn
    // again.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a move", [&] { box->rectTransform()->SetAnchoredPosition({5, 0}); }},
        {"a colour", [&] { box->SetColor(Color(1, 1, 0)); }},
        {"a texture's pixels (a video frame)", [&] { texture->Fill(Color(1, 0, 1)); }},
        {"a panel shown", [&] { panel->SetActive(true); }},
        {"the background", [&] { camera->SetBackgroundColor(Color(0, 0, 0.5f)); }},
        {"the window uncovered", [&] { MediaServices::Render()->MarkFrameLost(); }},
    };
    for (const auto& change : changes) {
        change.make();
        EXPECT_EQ(drawnAfter(1), 1u) << change.change;
        // One change costs one frame, after which the screen counts as still again.
        EXPECT_EQ(drawnAfter(5), 0u) << "after " << change.change;
    }
    const auto pixels = MediaServices::Render()->ReadPixels();
    ASSERT_TRUE(pixels);
    // The pixels are stored top row first, so row 119 is y 120. The box's centre moved from x 160
    // to 165, and row 59 below is y 180, the middle of the picture.
    EXPECT_EQ(pixels->GetPixel(165, 119), Color(1, 1, 0)) << "the moved, recoloured box";
    EXPECT_EQ(pixels->GetPixel(60, 59), Color(1, 0, 1)) << "the picture's new pixels";

    // Something moving every frame draws every frame.
    std::uint64_t drawn = 0;
    // Starts at 1 because the box already stands at x 5; a step of 0 would change nothing and draw
    // no frame.
    for (int i = 1; i <= 10; ++i) {
        box->rectTransform()->SetAnchoredPosition({5.0f + i, 0});
        drawn += drawnAfter(1);
    }
    EXPECT_EQ(drawn, 10u);
}

// Draws with the headless device and notes the changed areas the UI gives it.
class AreaRecorder final : public RenderDevice {
public:
    explicit AreaRecorder(RenderDevice& inner) : m_inner(inner) {}
    void BeginFrame(Color clear) override {
        // The area is announced before the frame begins. Taking it and leaving nothing behind
        // makes a frame without an announcement record an empty entry rather than the previous
        // frame's area.
        areas.push_back(std::exchange(m_area, std::nullopt));
        m_inner.BeginFrame(clear);
    }
    void Submit(const DrawList& list) override { m_inner.Submit(list); }
    void EndFrame() override { m_inner.EndFrame(); }
    std::optional<Image> ReadPixels() override { return m_inner.ReadPixels(); }
    PixelSize ScreenSize() const override { return m_inner.ScreenSize(); }
    float DpiScale() const override { return 1; }
    int CachedTextureCount() const override { return m_inner.CachedTextureCount(); }
    void TrimTextureCache(int frames) override { m_inner.TrimTextureCache(frames); }
    // Kept for the next BeginFrame and not passed on to the inner device.
    void SetChangedArea(const Rect& area) override { m_area = area; }
    std::vector<std::optional<Rect>> areas;  // one a frame drawn

private:
    RenderDevice& m_inner;
    std::optional<Rect> m_area;
};

// A frame of the same quads says where it changed: around the quad that moved, where it was and
// where it is; a frame of other quads, or the first on a device, may differ anywhere.
TEST_F(HeadlessFrame, AFrameOfTheSameQuadsSaysWhereItChanged) {
    UiHarness harness(1, 320, 240);
    AreaRecorder recorder(backend->Render());
    MediaServices::SetRender(&recorder);
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>()->SetUiScaleMode(ScaleMode::ConstantPixelSize);
    canvas->AddComponent<Canvas>();
    UI::Image* still = UiScene::MakeImage(canvas, "Still", {-100, 0}, {20, 20});
    UI::Image* moving = UiScene::MakeImage(canvas, "Moving", {50, 0}, {20, 20});
    harness.StepFrame();
    // Each step changes the scene, since a still frame would be skipped and leave no entry in the
    // recorder.
    moving->rectTransform()->SetAnchoredPosition({60, 10});
    harness.StepFrame();
    still->gameObject()->SetActive(false);
    harness.StepFrame();
    // The recorder is a local, so the services are pointed back at the backend before it dies.
    // This comes ahead of the assertions, which may leave the test early.
    MediaServices::SetRender(&backend->Render());
    ASSERT_EQ(recorder.areas.size(), 3u);
    EXPECT_FALSE(recorder.areas[0]) << "the first frame on a device";
    ASSERT_TRUE(recorder.areas[1]);
    // The moving image's box went from (200..220, 110..130) to (210..230, 120..140), y up.
    const Rect area = *recorder.areas[1];
    // The box around both positions is (200..230, 110..140), and the reported area is 2 pixels
    // wider on each side.
    EXPECT_FLOAT_EQ(area.x, 198);
    EXPECT_FLOAT_EQ(area.y, 108);
    EXPECT_FLOAT_EQ(area.xMax(), 232);
    EXPECT_FLOAT_EQ(area.yMax(), 142);
    EXPECT_FALSE(recorder.areas[2]) << "a quad fewer";
}

TEST(UiRenderer, ScreenshotWithoutRendererFailsWithAReason) {
    UiHarness harness;
    MediaServices::Reset();
    std::string why;
    // Starts as true, so the test fails if the callback is never called.
    bool result = true;
    UiRenderer::RequestScreenshot("/tmp/never.png", [&](bool ok, const std::string& reason) {
        result = ok;
        why = reason;
    });
    // With no renderer the request is not left waiting: the callback gets false and a reason, and
    // the failure is logged with the path.
    harness.StepFrame();
    EXPECT_FALSE(result);
    EXPECT_EQ(why, "no renderer");
    EXPECT_TRUE(harness.Log().Contains("Screenshot /tmp/never.png failed"));
}

}  // namespace
}  // namespace Engine
