#pragma once
// GameManager: the game scene's shared state (play mode, snap distance, drag lock) and the static
// game events through which screens, panels and puzzle pieces talk. The events are static, so
// they exist before any GameManager does. On creation the first instance claims Ins; every
// instance sets 120 frames per second, keeps the screen awake and gives the ad network's
// mediation layer its child-directed meta-data, and reads the grown-ups' corner's switches from
// the preferences store (SetCorner changes them, OnCornerChanged tells who applies them).
// Thread safety: main thread only (events, properties and lifecycle).
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/manager/const.h"
#include "game/manager/corner_settings.h"

namespace Engine {
struct PointerEventData;
}  // namespace Engine
namespace Engine::UI {
class Image;
}  // namespace Engine::UI

class GameManager : public Engine::NeverCloned<GameManager> {
public:
    /// The mediated network that gets the child-directed meta-data.
    static constexpr const char* kMediatedNetwork = "PartnerNetwork";
    /// Snap distance of a new GameManager, world units.
    static constexpr float kDefaultFitZone = 2.0f;

    /// fitZone is scene data: the snap distance in world units.
    explicit GameManager(float fitZone = kDefaultFitZone) : fitZone(fitZone) {}

    /// The first GameManager created (absent once it is destroyed).
    static GameManager* Ins() { return s_ins.Get(); }

    /// The current play mode (Const::MODE_SBS ... Const::INSTANCE_MODE).
    int Mode() const { return mode; }
    /// Sets the play mode.
    void SetMode(int value) { mode = value; }
    /// The snap distance in world units.
    float FitZone() const { return fitZone; }
    /// The drag lock: pieces react to drags only while it is true.
    bool DragIngame() const { return m_dragIngame; }
    /// Sets the drag lock.
    void SetDragIngame(bool value) { m_dragIngame = value; }
    /// Whether a tap on a piece and then on the board places the piece (on by default).
    bool TapToPlace() const { return m_corner.tapToPlace; }
    /// Sets the tap-to-place switch (in memory; the corner stores its changes).
    void SetTapToPlace(bool on) { m_corner.tapToPlace = on; }
    /// The grown-ups' corner's switches in use.
    const CornerSettings& Corner() const { return m_corner; }
    /// Uses these switches from now on and raises OnCornerChanged (storing is the caller's).
    void SetCorner(const CornerSettings& corner);
    /// The switches of the GameManager in Ins, or the defaults without one.
    static CornerSettings CurrentCorner();
    /// Whether motion is to be calm: fades instead of bounces, pulses, shakes and flights.
    static bool ReducedMotion() { return CurrentCorner().reducedMotion; }
    /// The aspect ratio computed by the last ScaleImage.
    float Ratio() const { return ratio; }
    /// Fits the image into a width x height box keeping its current aspect ratio: a tall image
    /// keeps the box height, a wide or square one the box width. A null image, or one with no
    /// width or height (it has no ratio to keep), is left alone.
    void ScaleImage(Engine::UI::Image* item, float width, float height);
    /// The fit of ScaleImage: sizes the image and returns the ratio it kept, or 0 for a null
    /// image or one without a width or height (left alone).
    static float FitImage(Engine::UI::Image* item, float width, float height);

    void Awake() override;

    /// A piece's drag began (piece id).
    static inline Engine::Event<int> OnPuzzleBeginDrag;
    /// A piece moved while dragged (piece id, the pointer event of the move).
    static inline Engine::Event<int, const Engine::PointerEventData&> OnPuzzleDrag;
    /// A piece's drag ended (distance to its place, piece id, hidden piece, target image).
    static inline Engine::Event<float, int, bool, Engine::UI::Image*> OnPuzzlEndDrag;
    /// Back was asked for.
    static inline Engine::Event<> OnBack;
    /// A topic button was clicked (topic index).
    static inline Engine::Event<int> OnTopicClick;
    /// A picture button was clicked (picture index within the current topic).
    static inline Engine::Event<int> OnItemClick;
    /// The lock panel is asked for.
    static inline Engine::Event<> OpenLockPanel;
    /// The shop is asked for.
    static inline Engine::Event<> OnOpenShop;
    /// The home screen is asked for.
    static inline Engine::Event<> OnReturnHome;
    /// The frame chooser is asked for.
    static inline Engine::Event<> OnOpenFrame;
    /// The home screen's play button was pressed.
    static inline Engine::Event<> OnPlaygame;
    /// The next level is asked for.
    static inline Engine::Event<> OnNextLevel;
    /// The grown-ups' corner's switches changed (the new ones).
    static inline Engine::Event<const CornerSettings&> OnCornerChanged;

private:
    static inline Engine::ObjectRef<GameManager> s_ins;

    float fitZone = kDefaultFitZone;
    bool m_dragIngame = true;
    CornerSettings m_corner;
    int mode = Const::INSTANCE_MODE;
    float ratio = 0.0f;
};
