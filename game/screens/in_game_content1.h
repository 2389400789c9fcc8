#pragma once
// InGameContent1: the play screen, where the child completes one picture. The picture list makes
// it from its template, hands it the picture template (PicturePuzzlePb) and shows it. Its first
// frame builds the board (a copy of the template inside the frame, laid out per frame), the
// preview, the tray of pieces for the play mode and the count of pieces to place, wires the drag
// and back events and arms the hint hand. It handles the pieces' drags (lift into the drag layer,
// follow the pointer, snap within GameManager::FitZone or miss), runs the completion sequence
// after the last snap and goes back to the picture list on back. It destroys itself at the end
// of a picture or on back; the next picture gets a new play screen.
//
// Board by mode (`countItem` is what must be placed):
//   Shape by Shape (100): every board child is a piece; count = children.
//   Hidden Shape (200): three of the first six children are drawn, their targets show the
//                       question mark and only their pieces are offered; count = pieces drawn.
//   Special Mode (300): child 0 is the base picture (entry 0 of the piece list stays empty);
//                       children 1.. are pieces; count = children - 1.
// A drop resolves once per piece: a piece already placed is never counted again.
// Pointer: in the tray a piece's whole cell takes the pointer; out of it (lifted, or a hidden
// piece left on the board) only its drawn parts do (alpha at least AlphaHit's 0.1), so pieces
// lying over one another are picked by what the child sees. A missed Shape by Shape piece goes
// back to the tray position it was lifted from.
// Log: the Hidden Shape draw is logged as "InGameContent1: hidden pieces of NAME: a, b, c".
// The completion hands the finished picture (the preview's sprite) to the success panel and,
// once the picture is recorded, lets the reward panel check the missions; without a success
// panel it goes back to the picture list. It stops the tweens of the play screen and of its board
// only, so animations of other screens (the home screen's pulsing play button) keep running.
// While it runs, back (button or key) is ignored.
// A picture left unfinished keeps its placed pieces (and Hidden Shape's draw) in
// HalfDonePictures, written at every snap; opening it again places them at once, and finishing
// it forgets them.
// Thread safety: main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/manager/item_storage.h"
#include "game/screens/half_done_pictures.h"
#include "game/screens/hand_route.h"
#include "game/screens/screen_links.h"

namespace Engine {
class GameObject;
class ParticleSystem;
class RectTransform;
struct PointerEventData;
namespace UI {
class Image;
class ScrollRect;
}  // namespace UI
}  // namespace Engine

class BackgroundUI;
class HandPoint;
struct PictureTemplate;

/// The scene objects a play screen works with (scene data, set by its template builder).
struct InGameContent1Fields {
    Engine::GameObject* cloneZone = nullptr;              // drag layer
    Engine::RectTransform* puzzleScrollZonePb = nullptr;  // template of the tray's content
    Engine::UI::ScrollRect* scrollView = nullptr;         // the tray
    BackgroundUI* backgroundUI = nullptr;                 // the header
    Engine::UI::Image* pictureSample = nullptr;           // preview of the whole picture
    Engine::UI::Image* frame = nullptr;                   // the frame; the board goes inside
    Engine::ParticleSystem* starConfetti = nullptr;       // played where a piece snaps
    Engine::GameObject* blackLockAction = nullptr;        // overlay during the completion
    HandPoint* handPoint = nullptr;                       // the hint hand
};

class InGameContent1 : public Engine::Cloneable<InGameContent1>, public PlayScreenEntry {
public:
    /// Box the preview is fitted into.
    static constexpr float kPreviewBox = 170.0f;
    /// Real seconds between the last snap and the board's move to the centre.
    static constexpr float kCompletionWait = 0.5f;
    /// Seconds of the board's move to the centre.
    static constexpr float kCompletionMove = 1.0f;
    /// Seconds of each of the board's two scale steps.
    static constexpr float kCompletionScaleStep = 0.5f;
    /// Seconds of a missed Shape by Shape piece's flight back to the tray.
    static constexpr float kFlyBackSeconds = 0.25f;
    /// Tap-to-place: how much a tapped piece grows, in how many seconds.
    static constexpr float kTapLiftScale = 1.15f;
    static constexpr float kTapLiftSeconds = 0.15f;
    /// Tap-to-place: the lifted piece's wiggle, degrees either way and seconds a swing.
    static constexpr float kTapWiggleDegrees = 6.0f;
    static constexpr float kTapWiggleSeconds = 0.25f;
    /// Tap-to-place: seconds of a piece's flight from where it lay to its place.
    static constexpr float kTapFlySeconds = 0.4f;
    /// Calm motion: seconds of a placed piece's fade-in, which stands for the stars and flights.
    static constexpr float kCalmFadeSeconds = 0.3f;

    explicit InGameContent1(const InGameContent1Fields& fields = {});

    /// The open play screen (the first one awake while none is alive).
    static InGameContent1* instance() { return s_instance.Get(); }

    /// The picture template to play (set before the first frame).
    Engine::UI::Image* PicturePuzzlePb() const;
    /// Sets the picture to play from its template object.
    void SetPicturePuzzlePb(Engine::UI::Image* picture);
    /// Sets the picture to play from its catalogue entry (its template object is built once).
    void SetPicturePuzzlePb(std::shared_ptr<const PictureTemplate> picture) override;

    /// The board (the copy of the template), once built.
    Engine::UI::Image* TargetPuzzle() const;
    /// The tray's content, once built.
    Engine::RectTransform* ScrollZone() const;
    /// The pieces by board child index (entries may be empty: Special Mode's entry 0).
    std::vector<Engine::UI::Image*> ListPicturePuzzle() const;
    /// Pieces still to be placed.
    int CountItem() const { return countItem; }
    /// Tray position of the piece dragged last.
    int IdxPuzzle() const { return idxPuzzle; }
    /// Hidden Shape: the board child indices drawn as hidden, in draw order.
    const std::vector<int>& IdxRandoms() const { return m_idxRandoms; }
    /// Whether releasing the pointer re-arms the hint hand.
    bool UpdateEnabled() const { return m_update; }
    /// Whether the completion sequence has started.
    bool IsCompleting() const { return m_completing; }
    /// The hint hand of this screen.
    HandPoint* Hand() const;
    /// The progress list this screen records into (null outside the three play modes).
    std::vector<std::string>* CurItemTopic() const;

    /// A piece's drag began: lifts it into the drag layer under the pointer.
    void GetBeginDragPuzzle(int id_);
    /// A piece moved: puts it under the pointer (the pointer record is not used).
    void GetDragPuzzle(int id_, const Engine::PointerEventData& data);
    /// A piece's drag ended: snap within FitZone, otherwise a miss.
    void GetEndDragPos(float distance_, int id_, bool hidden, Engine::UI::Image* targetImg);
    /// Tap-to-place (when the setting is on): lifts the piece of this id, or puts it down when it
    /// is the lifted one; another lifted piece is put down first.
    void SelectPiece(int id_);
    /// Puts the lifted piece back down where it lies; its place looks as before the lift.
    void DeselectPiece();
    /// The lifted piece's id, -1 when none is.
    int SelectedPiece() const { return m_selected; }
    /// Sends the lifted piece to its place after a tap on the board at this screen point: it
    /// snaps at once within the snap distance of its place, otherwise it flies there first.
    void PlaceSelectedAt(Engine::Vector2 screen);
    /// Starts the completion sequence (`hidden`: the last piece's flag).
    void OnCompleteJigsaw(bool hidden);
    /// Records the picture as done in the mode's progress list and saves it, once.
    void UpdateData();
    /// Closes the play screen and shows the picture on the success panel.
    void OpenSuccessPanel();
    /// Back during play: returns to the picture list and closes the play screen.
    void GetBackScreen();
    /// The hint hand's route when a missed piece lies off the tray (Hidden Shape and Special
    /// Mode keep it where it was dropped): from the first such piece to its place.
    std::optional<HandRoute> MisplacedPieceRoute() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    using ProgressList = std::vector<std::string>& (ItemStorage::*)();

    void GetInfoPuzzle();
    void GetFrame();
    void GetRandomPuzzle(int candidates);
    void GetEvent();
    void SetUpHeader();
    Engine::UI::Image* MakePiece(int index, bool hidden, bool special);
    Engine::UI::Image* MakeHiddenCandidate(int index, bool drawn);
    bool BuildBoard();
    void SetUpShapeByShape();
    void SetUpSpecialMode();
    void SetUpHiddenShape();
    void WarnWithoutPieces() const;
    void FitNamedPieces();
    Engine::UI::Image* PieceAt(int id_) const;
    void Snap(int id_, Engine::UI::Image* piece, Engine::UI::Image* target, bool hidden);
    void ShowPlaced(int id_, Engine::UI::Image* piece, Engine::UI::Image* target);
    int PlayMode() const;
    std::string ProgressName() const;
    bool KeptDrawFits(int candidates) const;
    void RestoreKept();
    void KeepProgress() const;
    void FlyBack(Engine::UI::Image* piece);
    // Ends the lift (scale and wiggle) and returns the lifted piece, which a drag, a snap or a
    // flight takes over, place look included; nullptr when none was lifted.
    Engine::UI::Image* LetGoOfSelected();
    void ReturnToTray(Engine::UI::Image* piece);
    Engine::Routine CompletionSequence(bool hidden);
    void FinishCompletion();
    void ReturnToPictureList();
    void StopOwnTweens();
    void SetHeaderButtonsInteractable(bool interactable);

    static inline Engine::ObjectRef<InGameContent1> s_instance;

    // The component of the navigator's panel of that id, or null when there is none.
    template <class Panel>
    static Panel* PanelOf(int panelId);
    static void DisableSettingButtons(bool disable);

    Engine::ObjectRef<Engine::GameObject> cloneZone;
    Engine::ObjectRef<Engine::RectTransform> puzzleScrollZonePb;
    Engine::ObjectRef<Engine::UI::ScrollRect> scrollView;
    Engine::ObjectRef<BackgroundUI> backgroundUI;
    Engine::ObjectRef<Engine::UI::Image> pictureSample;
    Engine::ObjectRef<Engine::UI::Image> frame;
    Engine::ObjectRef<Engine::ParticleSystem> starConfetti;
    Engine::ObjectRef<Engine::GameObject> blackLockAction;
    Engine::ObjectRef<HandPoint> handPoint;

    std::vector<Engine::ObjectRef<Engine::UI::Image>> m_listPicturePuzzle;
    std::vector<bool> m_placed;  // by piece id: snapped already
    int idxPuzzle = 0;
    int countItem = 0;
    std::vector<int> m_idxRandoms;
    Engine::ObjectRef<Engine::UI::Image> m_picturePuzzlePb;
    // The picture whose template object this screen loaded, released when the screen closes.
    std::shared_ptr<const PictureTemplate> m_loadedPicture;
    Engine::ObjectRef<Engine::UI::Image> m_targetPuzzle;
    Engine::ObjectRef<Engine::RectTransform> m_scrollZone;
    ProgressList m_curItemTopic = nullptr;
    bool m_update = true;
    bool m_completing = false;
    bool m_built = false;
    // The placed pieces kept from an earlier visit of this picture, read at the start.
    std::optional<HalfDonePicture> m_kept;
    int m_selected = -1;                       // tap-to-place: the lifted piece
    Engine::Vector3 m_selectedScale{1, 1, 1};  // its scale before it was lifted
};
