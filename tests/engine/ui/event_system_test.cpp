/*
 * Drives the event system with simulated pointer input and checks which object hears which event.
 * Most tests build images under a canvas, then tap, press, move or drag at screen points; the
 * topmost graphic that accepts the ray is found, and the event goes to it or to the nearest
 * ancestor with a handler. Results are read from a log of names and events, from values the
 * listeners change, or from EventSystem::Raycast. Direct raycasts need laid-out geometry, so those
 * tests step a frame after building the scene.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_harness.h"
#include "engine/ui/ui_renderer.h"
#include "tests/engine/ui/ui_scene.h"

namespace Engine {
namespace {

// Records every pointer event it hears, with its object's name.
class Recorder : public Cloneable<Recorder>,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    explicit Recorder(std::vector<std::string>* log) : m_log(log) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("end"); }

private:
    // The log is borrowed and may be shared by several recorders, so the name prefix tells them
    // apart and the list keeps the order across objects.
    void Add(const char* what) { m_log->push_back(gameObject()->Name() + ":" + what); }
    std::vector<std::string>* m_log;
};

// The tests place elements by their offset from the middle of a 1920x1080 screen, so adding an
// anchored offset to centre gives the point to tap.
class EventSystemTest : public ::testing::Test {
protected:
    UiHarness harness;
    std::vector<std::string> log;
    Vector2 centre{960, 540};
};

TEST_F(EventSystemTest, TopmostSiblingTakesThePressAndRaycastTargetOffLetsItThrough) {
    GameObject* canvas = UiScene::MakeCanvas();
    UI::Image* below = UiScene::MakeImage(canvas, "Below", {0, 0}, {200, 200});
    UI::Image* above = UiScene::MakeImage(canvas, "Above", {0, 0}, {200, 200});
    below->gameObject()->AddComponent<Recorder>(&log);
    above->gameObject()->AddComponent<Recorder>(&log);
    harness.Tap(centre);
    // Above still covers the point, but it no longer takes rays, so the same tap now reaches the
    // sibling beneath it.
    above->SetRaycastTarget(false);
    harness.Tap(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"Above:down", "Above:up", "Above:click", "Below:down",
                                             "Below:up", "Below:click"}));
}

TEST_F(EventSystemTest, HigherSortOrderCanvasIsHitFirst) {
    // The popup is created first, so only its sort order can put it in front of Main.
    GameObject* popup = UiScene::MakeCanvas("Popup", 10);
    GameObject* main = UiScene::MakeCanvas("Main", 0);
    UiScene::MakeImage(popup, "Panel", {0, 0}, {100, 100});
    UiScene::MakeImage(main, "Board", {0, 0}, {400, 400});
    harness.StepFrame();
    EXPECT_EQ(EventSystem::Raycast(centre)->Name(), "Panel");
    // 150 to the right is outside Panel, which reaches 50 from the centre, but inside Board, which
    // reaches 200.
    EXPECT_EQ(EventSystem::Raycast(centre + Vector2{150, 0})->Name(), "Board");
    std::vector<UI::Graphic*> hits;
    EventSystem::RaycastAll(centre, hits);
    ASSERT_EQ(hits.size(), 2u);
    // Hits are listed from the top down, so the board behind the panel comes second.
    EXPECT_EQ(hits[1]->gameObject()->Name(), "Board");
}

TEST_F(EventSystemTest, NestedCanvasWithItsOwnSortOrderDrawsAndIsHitOnTop) {
    GameObject* main = UiScene::MakeCanvas("Main", 0);
    GameObject* screen = UiScene::MakeRect(main, "Screen", {100, 0}, {800, 600});
    screen->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* popup = UiScene::MakeRect(screen, "Popup", {0, 0}, {400, 300});
    auto* own = popup->AddComponent<Canvas>();
    // With the override on, the popup sorts by its own 5 against Main's 0. Without it, the popup
    // would keep its place in the hierarchy, under the later sibling.
    own->SetOverrideSorting(true);
    own->SetSortingOrder(5);
    UiScene::MakeImage(popup, "Dialog", {0, 0}, {400, 300}, Color(1, 0, 0));
    UiScene::MakeImage(main, "Later", {100, 0}, {800, 600}, Color(0, 1, 0));  // after, but below
    harness.StepFrame();
    // The nested canvas keeps its own layout (not stretched to the screen).
    EXPECT_EQ(popup->GetComponent<RectTransform>()->Size(), Vector2(400, 300));
    EXPECT_EQ(EventSystem::Raycast(centre + Vector2{100, 0})->Name(), "Dialog");
    const auto& commands = UiRenderer::LastFrame().Commands();
    // Only the two images draw; Screen and Popup are bare rects and add no command.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].color, Color(0, 1, 0));
    EXPECT_EQ(commands[1].color, Color(1, 0, 0, 0.5f));  // the group above still fades it
    // Corner 0 is the bottom left. Screen shifts the dialog 100 right, and half of 400x300 is
    // taken off, giving (860, 390).
    EXPECT_EQ(commands[1].corners[0], Vector2(960 + 100 - 200, 540 - 150));
    // Back in hierarchy order, the dialog is covered by Later, which comes after Screen among
    // Main's children.
    own->SetOverrideSorting(false);
    harness.StepFrame();
    EXPECT_EQ(EventSystem::Raycast(centre + Vector2{100, 0})->Name(), "Later");
}

TEST_F(EventSystemTest, AlphaThresholdUsesTheSpritesPixels) {
    GameObject* canvas = UiScene::MakeCanvas();
    UiScene::MakeImage(canvas, "Back", {0, 0}, {400, 400});
    UI::Image* piece = UiScene::MakeImage(canvas, "Piece", {0, 0}, {200, 200});
    piece->SetSprite(UiScene::HalfOpaqueSprite());
    harness.StepFrame();
    // With no threshold set, the whole rectangle counts as a hit, even where the sprite is
    // transparent.
    EXPECT_EQ(EventSystem::Raycast(centre + Vector2{-50, 0})->Name(), "Piece");
    // From here the sprite's alpha at the hit point decides. The left half falls below 0.1 and
    // lets the ray through to Back, while the right half still takes it. No frame is stepped in
    // between, so the raycast must read the threshold directly.
    piece->SetAlphaHitTestMinimumThreshold(0.1f);
    EXPECT_EQ(EventSystem::Raycast(centre + Vector2{-50, 0})->Name(), "Back");
    EXPECT_EQ(EventSystem::Raycast(centre + Vector2{50, 0})->Name(), "Piece");
}

TEST_F(EventSystemTest, MaskClipsHitsAndCanvasGroupCanLetRaysThrough) {
    GameObject* canvas = UiScene::MakeCanvas();
    UiScene::MakeImage(canvas, "Back", {0, 0}, {1000, 1000});
    GameObject* window = UiScene::MakeRect(canvas, "Window", {0, 0}, {200, 200});
    window->AddComponent<RectMask2D>();
    UiScene::MakeImage(window, "Wide", {0, 0}, {600, 100});
    harness.StepFrame();
    // The mask reaches 100 from the centre and Wide reaches 300. At 90 both contain the point; at
    // 250 Wide does too, but the mask cuts it off and Back is hit.
    EXPECT_EQ(EventSystem::Raycast(centre + Vector2{90, 0})->Name(), "Wide");
    EXPECT_EQ(EventSystem::Raycast(centre + Vector2{250, 0})->Name(), "Back");
    // The group sits on the window, not on Wide, so this also shows that the setting reaches its
    // children.
    window->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    harness.StepFrame();
    EXPECT_EQ(EventSystem::Raycast(centre)->Name(), "Back");
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler) {
    GameObject* canvas = UiScene::MakeCanvas();
    UI::Image* card = UiScene::MakeImage(canvas, "Card", {0, 0}, {300, 300});
    // Icon is what the ray hits, but it has no handler, so down, up and click all climb to Card.
    UiScene::MakeImage(card->gameObject(), "Icon", {0, 0}, {100, 100});
    card->gameObject()->AddComponent<Recorder>(&log);
    harness.Tap(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"Card:down", "Card:up", "Card:click"}));
}

TEST_F(EventSystemTest, ClickNeedsReleaseOnTheSameObjectAndDragStartsPastTheThreshold) {
    GameObject* canvas = UiScene::MakeCanvas();
    UiScene::MakeImage(canvas, "A", {-200, 0}, {200, 200})
        ->gameObject()
        ->AddComponent<Recorder>(&log);
    UiScene::MakeImage(canvas, "B", {200, 0}, {200, 200})
        ->gameObject()
        ->AddComponent<Recorder>(&log);
    // A spans 300 to 100 left of the centre and B the same distances to the right, so the press
    // lands on A and the release on B.
    harness.Press(centre + Vector2{-200, 0});
    harness.Move(centre + Vector2{-195, 0});  // under the threshold: no drag yet
    EXPECT_EQ(log, (std::vector<std::string>{"A:down"}));
    // One move past the threshold sends both begin and drag. The drag stays with A even over B, so
    // B hears nothing, and on release A gets up before end but no click.
    harness.Move(centre + Vector2{200, 0});
    harness.Release();
    EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:begin", "A:drag", "A:up", "A:end"}));
}

TEST_F(EventSystemTest, SmallWobbleStillClicksAButton) {
    GameObject* canvas = UiScene::MakeCanvas();
    UI::Image* image = UiScene::MakeImage(canvas, "Play", {0, 0}, {200, 100});
    auto* button = image->gameObject()->AddComponent<UI::Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    harness.Press(centre);
    EXPECT_TRUE(button->isPressed());
    // The tint changes during the press itself and must be back to white after the release.
    EXPECT_EQ(image->tint(), UI::Button::kPressedTint);
    // The pointer moves about 6.7 pixels, a small slip of the finger that must not cost the click.
    harness.Move(centre + Vector2{6, 3});
    harness.Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint(), Color::White());
}

TEST_F(EventSystemTest, ButtonListenersAndInteractable) {
    GameObject* canvas = UiScene::MakeCanvas();
    UI::Image* image = UiScene::MakeImage(canvas, "Play", {0, 0}, {200, 100});
    auto* button = image->gameObject()->AddComponent<UI::Button>();
    std::vector<int> calls;
    // AddListener returns a handle that identifies this one listener for RemoveListener; the
    // second listener's handle isn't needed.
    const auto first = button->onClick().AddListener([&] { calls.push_back(1); });
    button->onClick().AddListener([&] { calls.push_back(2); });
    harness.Tap(centre);
    button->onClick().RemoveListener(first);
    harness.Tap(centre);
    button->SetInteractable(false);
    harness.Tap(centre);
    EXPECT_EQ(image->tint(), UI::Button::kDisabledTint);
    // The button is switched on again so that the last tap can be stopped only by the CanvasGroup.
    button->SetInteractable(true);
    image->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
    harness.Tap(centre);
    button->onClick().RemoveAllListeners();
    EXPECT_EQ(button->onClick().ListenerCount(), 0);
    // The first tap calls 1 and 2, the second only 2, and the two taps while not interactable add
    // nothing.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

TEST_F(EventSystemTest, EventTriggerEntriesFireByType) {
    GameObject* canvas = UiScene::MakeCanvas();
    UI::Image* image = UiScene::MakeImage(canvas, "Zone", {0, 0}, {200, 200});
    auto* trigger = image->gameObject()->AddComponent<EventTrigger>();
    trigger->AddListener(EventTriggerType::PointerDown,
                         [&](PointerEventData&) { log.push_back("down"); });
    trigger->AddListener(EventTriggerType::EndDrag,
                         [&](PointerEventData&) { log.push_back("end"); });
    trigger->AddListener(EventTriggerType::PointerDown,
                         [&](PointerEventData&) { log.push_back("down2"); });
    // The drag ends 300 to the right, well outside the image's half width of 100, yet EndDrag
    // still goes to the object where the drag began.
    harness.Drag(centre, centre + Vector2{300, 0}, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "down2", "end"}));
    // Callbacks of one type share an entry and run in the order they were added, so three
    // callbacks make two entries.
    EXPECT_EQ(trigger->triggers().size(), 2u);
}

TEST_F(EventSystemTest, CameraCanvasElementsAreHitWhereTheCameraShowsThem) {
    GameObject* eye = GameObject::Create("Main Camera");
    auto* camera = eye->AddComponent<Camera>();
    // The camera is moved off the origin so that a hit test which ignored its position would miss
    // the piece. The canvas follows the camera, so the piece keeps its screen offset of (300,
    // 200).
    eye->transform()->SetPosition({50, -20, -10});
    GameObject* canvas = UiScene::MakeCanvas();
    canvas->GetComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
    UI::Image* piece = UiScene::MakeImage(canvas, "Piece", {300, 200}, {100, 100});
    piece->gameObject()->AddComponent<Recorder>(&log);
    harness.Tap(centre + Vector2{300, 200});
    // Nothing lies at the centre, so this tap must leave the log as it is.
    harness.Tap(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"Piece:down", "Piece:up", "Piece:click"}));
    const Vector3 screen = camera->WorldToScreenPoint(piece->transform()->position());
    EXPECT_NEAR(screen.x, 960 + 300, 1e-2);
    EXPECT_NEAR(screen.y, 540 + 200, 1e-2);
}

TEST_F(EventSystemTest, InputStateAndBack) {
    int backs = 0;
    const auto id = Input::back.Subscribe([&] { ++backs; });
    harness.Press({100, 200});
    // The down flag holds for the frame of the press only, while the held flag lasts until
    // release. Stepping one more frame below tells the two apart.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    harness.StepFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    harness.Release();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    harness.Back();
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(Input::backPressed());
    // The handler refers to the local counter, so it must be removed before the test returns or a
    // later back event would write to a dead variable.
    Input::back.Unsubscribe(id);
}

TEST_F(EventSystemTest, SecondFingerIsItsOwnPointer) {
    GameObject* canvas = UiScene::MakeCanvas();
    UiScene::MakeImage(canvas, "Left", {-400, 0}, {200, 200})
        ->gameObject()
        ->AddComponent<Recorder>(&log);
    UiScene::MakeImage(canvas, "Right", {400, 0}, {200, 200})
        ->gameObject()
        ->AddComponent<Recorder>(&log);
    // The second field is the pointer id. Both events are queued before one step, so the two
    // fingers go down in the same frame.
    InputQueue::Push({InputEventType::PointerDown, 0, centre + Vector2{-400, 0}});
    InputQueue::Push({InputEventType::PointerDown, 1, centre + Vector2{400, 0}});
    harness.StepFrame();
    EXPECT_EQ(Input::touchCount(), 2);
    // The fingers lift in reverse order, which shows that each release is matched to its own
    // press: pointer 1 clicks Right before pointer 0 clicks Left.
    InputQueue::Push({InputEventType::PointerUp, 1, centre + Vector2{400, 0}});
    InputQueue::Push({InputEventType::PointerUp, 0, centre + Vector2{-400, 0}});
    harness.StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"Left:down", "Right:down", "Right:up", "Right:click",
                                             "Left:up", "Left:click"}));
}

// A tray piece that moves into a drag layer when its drag begins and follows the pointer.
class LiftedPiece : public Cloneable<LiftedPiece>,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
public:
    LiftedPiece(Transform* layer, std::vector<std::string>* log) : m_layer(layer), m_log(log) {}
    void OnBeginDrag(PointerEventData&) override {
        // Changing the parent in the middle of the gesture must not break it: the later drag and
        // end events still have to reach this object.
        transform()->SetParent(m_layer, true);
        Follow();
        m_log->push_back("begin");
    }
    void OnDrag(PointerEventData&) override {
        Follow();
        m_log->push_back("drag");
    }
    void OnEndDrag(PointerEventData&) override { m_log->push_back("end"); }
    // Puts the piece's position exactly under the pointer, dropping any offset between the two
    // from the moment of the grab. It needs a main camera to convert the point.
    void Follow() {
        Vector3 screen = Input::mousePosition();
        Vector3 world = Camera::main()->ScreenToWorldPoint(screen);
        // The pointer carries no depth of its own, so the piece keeps its current z and stays in
        // its plane.
        world.z = transform()->position().z;
        transform()->SetPosition(world);
    }

private:
    // Borrowed like the log; the layer must still exist when a drag begins.
    Transform* m_layer;
    std::vector<std::string>* m_log;
};

TEST_F(EventSystemTest, PieceLiftedIntoADragLayerFollowsThePointerThroughTheCamera) {
    GameObject* eye = GameObject::Create("Main Camera");
    eye->AddComponent<Camera>();
    eye->transform()->SetPosition({0, 0, -10});
    GameObject* canvas = UiScene::MakeCanvas();
    canvas->GetComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
    GameObject* tray = UiScene::MakeRect(canvas, "Tray", {0, -300}, {1600, 300});
    tray->AddComponent<UI::Image>();
    GameObject* layer = UiScene::MakeRect(canvas, "Layer", {0, 0}, {1920, 1080});
    UI::Image* piece = UiScene::MakeImage(tray, "Piece", {0, 0}, {100, 100});
    piece->gameObject()->AddComponent<LiftedPiece>(layer->transform(), &log);
    // The drag starts on the piece, which sits at the tray's centre 300 below the middle of the
    // screen, and is spread over 10 steps.
    harness.Drag(centre + Vector2{0, -300}, centre + Vector2{400, 200}, 10);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "begin");
    EXPECT_EQ(log.back(), "end");
    // The piece left the tray for good, so the position checked next is measured under its new
    // parent.
    EXPECT_EQ(piece->transform()->parent(), layer->transform());
    const auto at = UiHarness::ScreenPointOf(piece->gameObject());
    EXPECT_NEAR(at->x, 960 + 400, 0.5);
    EXPECT_NEAR(at->y, 540 + 200, 0.5);
    log.clear();
    // The second drag begins where the first one dropped the piece, so it works only if hit
    // testing uses the new place under the new parent.
    harness.Drag(centre + Vector2{400, 200}, centre + Vector2{-400, 100}, 5);
    EXPECT_EQ(log.front(), "begin");
    const auto again = UiHarness::ScreenPointOf(piece->gameObject());
    EXPECT_NEAR(again->x, 960 - 400, 0.5);
}
}  // namespace
}  // namespace Engine
