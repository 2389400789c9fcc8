/*
 * Builds each frame's draw list from the world and the canvases, and hands it to the render device
 * when the picture would change or a screenshot waits. RenderFrame calls BuildFrame, which draws
 * world sprites and particles first and then runs Collect. Collect walks the active canvas trees
 * through Visit, carrying matrix, alpha and clip downwards, while AddElement records each graphic
 * and draws it. The finished list is reduced to plain quads and compared with those shown last.
 * One static Frame keeps the elements, visibility lists, last draw list and screenshot request
 * between calls.
 */
#include "engine/ui/ui_renderer.h"

#include <algorithm>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/media/image.h"
#include "engine/media/media_services.h"
#include "engine/media/render_device.h"
#include "engine/media/texture.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_renderer.h"

namespace Engine {
using UI::Graphic;
namespace {
// State handed down the tree by value, so what an object's groups and masks change reaches its own
// graphics and descendants but not its siblings. The clip is in screen pixels and means something
// only while hasClip is set.
struct Walk {
    Affine2D toScreen;
    float alpha = 1;
    bool blocks = true;
    bool hasClip = false;
    Rect clip;
};

// One quad as drawn: its texture by id and version, as the texture may be gone since.
struct DrawnQuad {
    std::uint64_t texture = 0;
    std::uint64_t version = 0;
    std::array<Vector2, 4> corners;
    std::array<Vector2, 4> uvs;
    Color color;
    bool hasClip = false;
    Rect clip;
    // Floats are compared exactly: a corner that moves by a fraction of a pixel already makes the
    // quad count as changed.
    bool operator==(const DrawnQuad&) const = default;
};

// What the render device shows now.
struct Shown {
    bool valid = false;
    const RenderDevice* device = nullptr;
    Color clear;
    PixelSize size;
    std::vector<DrawnQuad> quads;
};

struct Frame {
    std::vector<UiElement> elements;
    std::vector<ObjectRef<Graphic>> visible;      // visible in the last drawn frame
    std::vector<ObjectRef<Graphic>> visibleNext;  // being gathered
    DrawList last;
    std::filesystem::path screenshot;
    std::function<void(bool, const std::string&)> screenshotDone;
    bool screenshotPending = false;
    Shown shown;
    std::vector<DrawnQuad> quads;  // this frame's, being compared
    std::uint64_t framesDrawn = 0;
};

// One per process: the last frame drawn on the one screen, which the next one reuses.
Frame& frame() {
    static Frame f;
    return f;
}

Rect ScreenRect() {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// The axis-aligned box around the transformed corners. Under rotation it is larger than the
// rectangle itself: a 100x100 square turned by 45 degrees gives a box about 141 wide.
Rect Bounds(const Affine2D& m, const Rect& r) {
    const Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}),
                          m.Apply({r.xMax(), r.yMax()}), m.Apply({r.x, r.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Clamped so that rectangles apart give an empty result, not a negative size: x ranges 0..10
    // and 20..30 give x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void AddElement(Graphic& graphic, const Walk& walk, const Rect& local, DrawList* list) {
    UiElement element;
    element.graphic = &graphic;
    element.handle = graphic.handle();
    element.toScreen = walk.toScreen;
    element.local = local;
    element.hasClip = walk.hasClip;
    element.clip = walk.clip;
    element.raycastable = graphic.raycastTarget() && walk.blocks;
    // Recorded before the list is checked, so Collect with a null list refreshes the elements
    // without drawing or touching visibility. Elements stand in drawing order, later ones on top.
    frame().elements.push_back(element);
    if (!list) return;
    DrawContext context{list, walk.toScreen, walk.alpha, walk.hasClip, walk.clip};
    graphic.Populate(context);
    // Visibility is judged by the element's rectangle within the screen and the inherited clip,
    // not by the quads that Populate added.
    Rect onScreen = Intersect(Bounds(walk.toScreen, local), ScreenRect());
    if (walk.hasClip) onScreen = Intersect(onScreen, walk.clip);
    const bool seen = onScreen.width > 0 && onScreen.height > 0;
    graphic.UpdateVisibility(seen);
    if (seen) frame().visibleNext.push_back(ObjectRef<Graphic>(&graphic));
}

// Adds the object's graphics, then its children, so children are drawn over their parent. An
// inactive object ends the walk for its whole subtree.
void Visit(GameObject& object, Walk walk, DrawList* list, bool top) {
    if (!object.ActiveInHierarchy()) return;
    walk.toScreen = walk.toScreen * object.transform()->LocalMatrix();
    auto* rect = dynamic_cast<RectTransform*>(object.transform());
    const Rect local = rect ? rect->rect() : Rect{};
    // One pass over the components (one cast each): groups and masks apply to the object's own
    // graphics too, so the graphics are added after it.
    constexpr int kMaxGraphics = 8;
    Graphic* graphics[kMaxGraphics];
    int graphicCount = 0;
    const int count = object.ComponentCount();
    for (int i = 1; i < count; ++i) {
        Component* component = object.GetComponentAt(i);
        if (auto* graphic = dynamic_cast<Graphic*>(component)) {
            // Graphics are held back until every group and mask on the object has been read; at
            // most kMaxGraphics of them are kept per object.
            if (graphic->Enabled() && graphicCount < kMaxGraphics)
                graphics[graphicCount++] = graphic;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(component)) {
            if (!group->Enabled()) continue;
            // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Blocking works likewise, as
            // one group that does not block turns it off for everything below.
            walk.alpha *= group->alpha();
            walk.blocks = walk.blocks && group->blocksRaycasts();
        } else if (auto* mask = dynamic_cast<RectMask2D*>(component)) {
            if (!mask->Enabled()) continue;
            const Rect box = Bounds(walk.toScreen, local);
            walk.clip = walk.hasClip ? Intersect(walk.clip, box) : box;
            walk.hasClip = true;
        } else if (auto* canvas = dynamic_cast<Canvas*>(component)) {
            // Returns before any graphic is added, leaving the whole subtree to this canvas's own
            // turn in Collect. `top` marks the canvas that Collect started from, which would
            // otherwise skip itself here.
            if (!top && canvas->Enabled() && canvas->overrideSorting()) return;  // drawn apart
        }
    }
    for (int i = 0; i < graphicCount; ++i) AddElement(*graphics[i], walk, local, list);
    for (int i = 0; i < object.ChildCount(); ++i) Visit(*object.GetChild(i), walk, list, false);
}

// What the objects above a nested canvas pass down to it: group alpha, blocking and clips.
Walk InheritedWalk(const Canvas& canvas) {
    Walk walk;
    const Affine2D worldToScreen = canvas.WorldToScreen();
    GameObject* up = canvas.gameObject()->Parent();
    // Stops at the parent's matrix because Visit multiplies in the canvas object's own; including
    // it here would apply it twice.
    walk.toScreen = worldToScreen * (up ? up->transform()->localToWorldMatrix() : Affine2D{});
    // Goes from the parent up to the root, the reverse of Visit. The result is the same, since
    // multiplying alphas and intersecting clips do not depend on the order.
    for (; up; up = up->Parent()) {
        for (const CanvasGroup* group : up->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            walk.alpha *= group->alpha();
            walk.blocks = walk.blocks && group->blocksRaycasts();
        }
        const RectMask2D* mask = up->GetComponent<RectMask2D>();
        auto* rect = dynamic_cast<RectTransform*>(up->transform());
        if (!mask || !mask->Enabled() || !rect) continue;
        const Rect box = Bounds(worldToScreen * rect->localToWorldMatrix(), rect->rect());
        walk.clip = walk.hasClip ? Intersect(walk.clip, box) : box;
        walk.hasClip = true;
    }
    return walk;
}

// Reports as hidden the graphics that were visible last frame and that this walk did not find
// visible, such as those in a subtree switched off since, which AddElement never reached.
void FinishVisibility() {
    Frame& f = frame();
    for (const auto& ref : f.visible) {
        Graphic* graphic = ref.Get();
        // A destroyed graphic reads as null, and one that AddElement already reported hidden needs
        // no second call.
        if (!graphic || !graphic->isVisible()) continue;
        if (std::find(f.visibleNext.begin(), f.visibleNext.end(), ref) == f.visibleNext.end()) {
            graphic->UpdateVisibility(false);
        }
    }
    // This frame's list becomes the one to compare with next time, and the old one is emptied for
    // reuse.
    std::swap(f.visible, f.visibleNext);
    f.visibleNext.clear();
}

void DrawWorld(DrawList& list) {
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Affine2D worldToScreen = camera->WorldToScreenMatrix();
    const Rect screen = ScreenRect();
    for (SpriteRenderer* renderer : SpriteRenderer::AllInDrawOrder()) {
        renderer->Draw(list, worldToScreen, screen);
    }
    for (ParticleSystem* particles : ParticleSystem::WorldSystems()) {
        DrawContext context{&list, worldToScreen * particles->transform()->localToWorldMatrix()};
        particles->Populate(context);
    }
}

DrawnQuad Describe(const DrawCommand& command) {
    DrawnQuad quad;
    if (command.texture) {
        quad.texture = command.texture->Id();
        quad.version = command.texture->Version();
    }
    quad.corners = command.corners;
    quad.uvs = command.uvs;
    quad.color = command.color;
    quad.hasClip = command.hasClip;
    // A clip that is not in use is blanked, so leftover values in it cannot make two equal quads
    // compare as different.
    quad.clip = command.hasClip ? command.clip : Rect{};
    return quad;
}

Rect Bounds(const DrawnQuad& quad) {
    float x0 = quad.corners[0].x, x1 = x0, y0 = quad.corners[0].y, y1 = y0;
    for (const Vector2& p : quad.corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Union(const Rect& a, const Rect& b) {
    // An empty `a` is ignored, so an area that starts out empty does not stretch the result to the
    // origin: joined with {100, 100, 50, 50} it gives just that, not {0, 0, 150, 150}.
    if (a.width <= 0 || a.height <= 0) return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}

// Where two frames of the same quads in the same order can differ: around each quad that
// changed, where it was and where it is (a pixel wider, for filtered edges); empty when the
// frames have other quads.
std::optional<Rect> ChangedArea(const std::vector<DrawnQuad>& before,
                                const std::vector<DrawnQuad>& after) {
    // Quads are paired by index, so lists of different lengths give no area.
    if (before.size() != after.size()) return std::nullopt;
    Rect area;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        area = Union(area, Union(Bounds(before[i]), Bounds(after[i])));
    }
    // Two pixels are added on each side. A 20x20 quad moving from (10, 10) to (15, 10) covers {10,
    // 10, 25, 20}, which becomes {8, 8, 29, 24}.
    return Rect{area.x - 2, area.y - 2, area.width + 4, area.height + 4};
}

// Whether drawing the list would give the picture the device shows already; when not, the list
// is remembered as what it is about to show, and the device hears what part changed.
bool AlreadyShown(const DrawList& list, Color clear, RenderDevice& device) {
    Frame& f = frame();
    f.quads.clear();
    for (const DrawCommand& command : list.Commands()) f.quads.push_back(Describe(command));
    const PixelSize size = device.ScreenSize();
    // Asked for on every call, outside the condition below, where short-circuiting could skip it.
    const bool lost = device.TakeFrameLost();
    Shown& shown = f.shown;
    const bool sameFrame =
        shown.valid && !lost && shown.device == &device && shown.clear == clear && shown.size == size;
    // Returns before a changed area is set, so a still frame that is drawn for a screenshot names
    // none.
    if (sameFrame && shown.quads == f.quads) return true;
    if (const auto area = sameFrame ? ChangedArea(shown.quads, f.quads) : std::nullopt) {
        device.SetChangedArea(*area);
    }
    // Remembered before the drawing happens, so after a false result the caller must go on to
    // draw; otherwise the next frame would be compared with one that was never shown.
    shown.valid = true;
    shown.device = &device;
    shown.clear = clear;
    shown.size = size;
    std::swap(shown.quads, f.quads);
    return false;
}

void TakeScreenshot(RenderDevice& device) {
    Frame& f = frame();
    if (!f.screenshotPending) return;
    // The request is cleared and its callback moved out before the callback runs, so a new request
    // made inside it is kept for the next frame.
    f.screenshotPending = false;
    auto done = std::move(f.screenshotDone);
    f.screenshotDone = nullptr;
    const auto pixels = device.ReadPixels();
    // Stands as the reason when the device returns no pixels, in which case SavePng is not called.
    std::string error = "the renderer cannot read pixels back";
    const bool saved = pixels && ImageCodec::SavePng(*pixels, f.screenshot, &error);
    if (saved) {
        Log::Info("Screenshot saved: " + f.screenshot.string());
    } else {
        Log::Error("Screenshot " + f.screenshot.string() + " failed: " + error);
    }
    if (done) done(saved, saved ? std::string() : error);
}

// Pictures are decoded at the size the UI draws them at: the largest scale of the root canvases
// shown (never above their files' own size). Set before anything is drawn, so a first frame
// decodes each picture once.
void FollowCanvasScale(const std::vector<Canvas*>& canvases) {
    float largest = 0;
    for (const Canvas* canvas : canvases) {
        const GameObject* root = canvas->gameObject();
        if (!canvas->isRootCanvas() || !root || !root->ActiveInHierarchy()) continue;
        largest = std::max(largest, canvas->scaleFactor());
    }
    // With canvases at 0.5 and 0.75 the scale is 0.75; one at 1.5 is held to 1. When no active
    // root canvas has a scale above 0, the earlier decode scale stays.
    if (largest > 0) SpriteRegistry::SetDecodeScale(std::min(largest, 1.0f));
}

}  // namespace

void UiRenderer::Collect(DrawList* list) {
    // Canvases are brought up to date first, because the scale factors, matrices and rectangles
    // read below come from them.
    Canvas::ForceUpdateCanvases();
    frame().elements.clear();
    const std::vector<Canvas*> canvases = Canvas::AllInDrawOrder();
    FollowCanvasScale(canvases);
    for (Canvas* canvas : canvases) {
        GameObject* root = canvas->gameObject();
        if (!root || !root->ActiveInHierarchy()) continue;
        // The canvas object's own matrix is applied by Visit; start from its parent's.
        Visit(*root, InheritedWalk(*canvas), list, true);
    }
    // Skipped without a list: visibleNext is filled only while drawing, so finishing here would
    // report every visible graphic as hidden.
    if (list) FinishVisibility();
}

const std::vector<UiElement>& UiRenderer::Elements() {
    return frame().elements;
}

void UiRenderer::BuildFrame(DrawList& list) {
    list.Clear();
    DrawWorld(list);
    Collect(&list);
}

// Builds the list even without a device, so elements, visibility and LastFrame stay current; a
// waiting screenshot is then answered with an error.
void UiRenderer::RenderFrame() {
    Frame& f = frame();
    BuildFrame(f.last);
    RenderDevice* device = MediaServices::Render();
    if (!device) {
        if (f.screenshotPending) {
            f.screenshotPending = false;
            Log::Error("Screenshot " + f.screenshot.string() + " failed: no renderer");
            if (auto done = std::move(f.screenshotDone)) done(false, "no renderer");
        }
        return;
    }
    const Camera* camera = Camera::main();
    // AlreadyShown comes first in the condition because it also updates the remembered frame,
    // which must happen whether or not a screenshot is pending.
    const Color clear = camera ? camera->backgroundColor() : Color::Black();
    // A screenshot reads the frame before it is presented, so it is drawn even when still.
    if (AlreadyShown(f.last, clear, *device) && !f.screenshotPending) return;
    device->BeginFrame(clear);
    device->Submit(f.last);
    // Has to run after Submit, so the pixels hold this frame, and before EndFrame presents it.
    TakeScreenshot(*device);
    device->EndFrame();
    ++f.framesDrawn;
}

// Counts the frames handed to the device; still frames that were skipped and frames without a
// device do not add to it.
std::uint64_t UiRenderer::FramesDrawn() {
    return frame().framesDrawn;
}

// Refers to the list that the next RenderFrame clears and fills again, so its contents last until
// then.
const DrawList& UiRenderer::LastFrame() {
    return frame().last;
}

// Stores the request for the next RenderFrame to carry out. A request made while another is
// pending replaces its path and callback.
void UiRenderer::RequestScreenshot(std::filesystem::path path,
                                   std::function<void(bool, const std::string&)> done) {
    Frame& f = frame();
    f.screenshot = std::move(path);
    f.screenshotDone = std::move(done);
    f.screenshotPending = true;
}

bool UiRenderer::ScreenshotPending() {
    return frame().screenshotPending;
}

}  // namespace Engine
