/*
 * Sets up one round of a picture puzzle: it clones the picture's template onto the board, fills
 * the tray with copies of the board's children as pieces, and brings back a state kept earlier.
 * Start runs these steps in a fixed order, because the kept draw must be known before pieces are
 * made and the pieces must exist before any is restored. The child index is the common id: the
 * piece list, the placed flags, the hidden draw and the kept entry all use it. Update arms and
 * disarms the hint hand, and OnDestroy gives back the lock, the settings buttons and the loaded
 * template.
 */
#include "game/screens/in_game_content1.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite.h"
#include "game/content/picture_template_objects.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "game/manager/sound_manager.h"
#include "game/manager/texts.h"
#include "game/panel/reward_panel.h"
#include "game/panel/setting_panel.h"
#include "game/panel/success_panel.h"
#include "game/screens/background_ui.h"
#include "game/screens/board_layout.h"
#include "game/screens/board_tap.h"
#include "game/screens/drag_lock.h"
#include "game/screens/hand_point.h"
#include "game/screens/item_puzzle.h"
#include "game/screens/tray_layout.h"

namespace {

constexpr int kHiddenCandidates = 6;  // the hidden pieces are drawn among the first six children
constexpr int kHiddenPieces = 3;
constexpr int kBackgroundIndex = 2;

void PlaySound(SFXType sound) {
    if (SoundManager* manager = SoundManager::Instance()) manager->PlaySFX(sound);
}

void ScaleImage(Engine::UI::Image* image, float width, float height) {
    if (GUIManager* navigator = GUIManager::instance()) navigator->ScaleImage(image, width, height);
}

std::string NameOf(const Engine::UI::Image* image) {
    return image ? image->gameObject()->Name() : std::string();
}

std::string SpriteNameOf(const Engine::UI::Image* image) {
    return image && image->sprite() ? image->sprite()->name() : std::string();
}

// Walks up the parent chain; an object counts as under itself, and a null object is under nothing.
bool IsUnder(const Engine::GameObject* object, const Engine::GameObject* ancestor) {
    for (; object; object = object->Parent()) {
        if (object == ancestor) return true;
    }
    return false;
}

}  // namespace

InGameContent1::InGameContent1(const InGameContent1Fields& fields)
    : cloneZone(fields.cloneZone),
      puzzleScrollZonePb(fields.puzzleScrollZonePb),
      scrollView(fields.scrollView),
      backgroundUI(fields.backgroundUI),
      pictureSample(fields.pictureSample),
      frame(fields.frame),
      starConfetti(fields.starConfetti),
      blackLockAction(fields.blackLockAction),
      handPoint(fields.handPoint) {}

Engine::UI::Image* InGameContent1::PicturePuzzlePb() const {
    return m_picturePuzzlePb.Get();
}

Engine::UI::Image* InGameContent1::TargetPuzzle() const {
    return m_targetPuzzle.Get();
}

Engine::RectTransform* InGameContent1::ScrollZone() const {
    return m_scrollZone.Get();
}

HandPoint* InGameContent1::Hand() const {
    return handPoint.Get();
}

void InGameContent1::SetPicturePuzzlePb(Engine::UI::Image* picture) {
    m_picturePuzzlePb = Engine::ObjectRef<Engine::UI::Image>(picture);
}

void InGameContent1::SetPicturePuzzlePb(std::shared_ptr<const PictureTemplate> picture) {
    Engine::GameObject* source = picture ? PictureTemplateObjects::Load(*picture) : nullptr;
    if (!source) {
        Engine::Log::Error("InGameContent1: picture " +
                           (picture ? picture->sprite.name : "(none)") +
                           " has no template object; nothing to play");
    }
    // A failed load sets a null picture, on which BuildBoard stops with an error instead of
    // showing the picture set before.
    SetPicturePuzzlePb(source ? source->GetComponent<Engine::UI::Image>() : nullptr);
    // Remembered only when the load worked; OnDestroy releases the template by this pointer, so a
    // picture set directly as an image is left alone.
    if (source) m_loadedPicture = std::move(picture);
}

template <class Panel>
Panel* InGameContent1::PanelOf(int panelId) {
    const GUIManager* navigator = GUIManager::instance();
    Engine::GameObject* panel = navigator ? navigator->Panel(panelId) : nullptr;
    return panel ? panel->GetComponent<Panel>() : nullptr;
}

// The template's body is in this source file, so code elsewhere can link only to the panel types
// instantiated here. Another type used from outside needs its own line.
template SuccessPanel* InGameContent1::PanelOf<SuccessPanel>(int);
template RewardPanel* InGameContent1::PanelOf<RewardPanel>(int);

void InGameContent1::DisableSettingButtons(bool disable) {
    if (SettingPanel* settings = PanelOf<SettingPanel>(Const::SETTING_PANEL)) {
        settings->DisableHome(disable);
        settings->DisableFrame(disable);
    }
}

void InGameContent1::Awake() {
    if (!s_instance) s_instance = this;
}

// Empty entries are passed on as null so that positions stay child indices; in Special Mode entry
// 0 is such a null.
std::vector<Engine::UI::Image*> InGameContent1::ListPicturePuzzle() const {
    std::vector<Engine::UI::Image*> pieces;
    pieces.reserve(m_listPicturePuzzle.size());
    for (const auto& piece : m_listPicturePuzzle) pieces.push_back(piece.Get());
    return pieces;
}

// m_curItemTopic points to the ItemStorage accessor of the current mode and is set by the SetUp
// methods, so the result is null before them. The pointer returned leads to the stored list
// itself, not to a copy.
std::vector<std::string>* InGameContent1::CurItemTopic() const {
    DataManager* data = DataManager::instance();
    if (!data || !m_curItemTopic) return nullptr;
    return &(data->LocalStorage().*m_curItemTopic)();
}

void InGameContent1::Start() {
    DragLock::Set(true);
    PlaySound(SFXType::Ingame);
    if (SoundManager* sound = SoundManager::Instance()) sound->SpeakName(ProgressName());
    DisableSettingButtons(true);
    SetUpHeader();
    // Must come before GetInfoPuzzle: the hidden pieces are drawn there, and GetRandomPuzzle takes
    // the kept draw from m_kept when it fits.
    m_kept = HalfDonePictures::Find(PlayMode(), ProgressName());
    GetInfoPuzzle();
    // Needs the piece list, the draw and countItem, all of which GetInfoPuzzle fills.
    RestoreKept();
    GetEvent();
    if (HandPoint* hand = handPoint.Get()) {
        // A child whose pieces all lie on wrong places is shown the way from one of them.
        hand->routeOf = [self = Engine::ObjectRef<InGameContent1>(this)] {
            return self ? self->MisplacedPieceRoute() : std::nullopt;
        };
        hand->MoveHandIngame(true);
    }
}

// Takes the first active piece in list order that lies directly in cloneZone and whose item is
// Hidden() and has a target. The ends are world positions, as HandPoint converts them itself; with
// no such piece the hand goes from the tray to the board.
std::optional<HandRoute> InGameContent1::MisplacedPieceRoute() const {
    const Engine::GameObject* layer = cloneZone.Get();
    if (!layer) return std::nullopt;
    for (const auto& ref : m_listPicturePuzzle) {
        const Engine::UI::Image* piece = ref.Get();
        if (!piece || !piece->gameObject()->ActiveSelf() || piece->gameObject()->Parent() != layer)
            continue;
        const auto* item = piece->GetComponent<ItemPuzzle>();
        const Engine::UI::Image* target = item && item->Hidden() ? item->TargetImg() : nullptr;
        if (target)
            return HandRoute{piece->transform()->position(), target->transform()->position()};
    }
    return std::nullopt;
}

void InGameContent1::SetUpHeader() {
    BackgroundUI* header = backgroundUI.Get();
    if (!header) return;
    // The title is translated from the template object's name, whereas progress goes by the
    // sprite's name (ProgressName); the two need not be equal.
    header->SetTitle(Texts::Tr(NameOf(m_picturePuzzlePb.Get())));
    GUIManager* navigator = GUIManager::instance();
    if (!navigator || !navigator->BackgroundImg()) return;
    header->SetBackgroundImg(navigator->BackgroundImg());
    if (auto background = navigator->Background(kBackgroundIndex)) {
        navigator->BackgroundImg()->SetSprite(std::move(background));
    }
}

void InGameContent1::GetEvent() {
    // Until the screen is destroyed at the end of the picture.
    Listen(GameManager::OnPuzzlEndDrag.Listen(this, &InGameContent1::GetEndDragPos));
    Listen(GameManager::OnPuzzleDrag.Listen(this, &InGameContent1::GetDragPuzzle));
    Listen(GameManager::OnPuzzleBeginDrag.Listen(this, &InGameContent1::GetBeginDragPuzzle));
    Listen(GameManager::OnBack.Listen(this, &InGameContent1::GetBackScreen));
}

void InGameContent1::GetInfoPuzzle() {
    if (!BuildBoard()) return;
    const int mode = GameManager::Ins() ? GameManager::Ins()->Mode() : Const::INSTANCE_MODE;
    switch (mode) {
        case Const::MODE_SBS:
            SetUpShapeByShape();
            break;
        case Const::MODE_SPECIAL:
            SetUpSpecialMode();
            break;
        case Const::MODE_HS:
            SetUpHiddenShape();
            break;
        default:
            Engine::Log::Warning("InGameContent1: mode " + std::to_string(mode) +
                                 " has no pieces; the board is only shown");
    }
    // One flag for each list entry, empty ones included, since KeepProgress turns positions in
    // this list into ids. It is sized here, after the pieces are made and before RestoreKept.
    m_placed.assign(m_listPicturePuzzle.size(), false);
    // Laid out once, after all copies are in the zone.
    if (auto* layout = m_scrollZone->GetComponent<TrayLayout>()) layout->Layout();
}

// The board (a copy of the picture template in the frame), the tray's zone and the preview.
bool InGameContent1::BuildBoard() {
    const Engine::UI::Image* source = m_picturePuzzlePb.Get();
    Engine::UI::Image* frameImage = frame.Get();
    Engine::UI::ScrollRect* tray = scrollView.Get();
    // Everything needed is checked before anything is cloned, so a failure leaves no half-built
    // board behind.
    if (!source || !frameImage || !tray || !puzzleScrollZonePb) {
        Engine::Log::Error(
            "InGameContent1: no picture template or no board set-up; nothing to play");
        return false;
    }
    // The round works on this clone; showing, hiding and moving its parts leaves the template
    // untouched.
    Engine::GameObject* board =
        Engine::Instantiate(*source->gameObject(), frameImage->gameObject());
    m_targetPuzzle = Engine::ObjectRef<Engine::UI::Image>(board->GetComponent<Engine::UI::Image>());
    // The board takes taps for tap-to-place; drags and drops never look at it.
    if (m_targetPuzzle) m_targetPuzzle->SetRaycastTarget(true);
    board->AddComponent<BoardTap>();
    Engine::GameObject* viewport = tray->gameObject()->GetChild(0);
    Engine::GameObject* zone = Engine::Instantiate(*puzzleScrollZonePb->gameObject(),
                                                   viewport ? viewport : tray->gameObject());
    zone->SetActive(true);
    m_scrollZone = Engine::ObjectRef<Engine::RectTransform>(Engine::RectTransform::Of(zone));
    tray->SetContent(m_scrollZone.Get());
    if (Engine::UI::Image* preview = pictureSample.Get()) {
        // The finished picture when the content has one: the board's own sprite is only the
        // backdrop in Hidden Shape and Special Mode.
        const std::string full = SpriteNameOf(m_targetPuzzle.Get()) + "_full";
        // For a board sprite named "owl" this looks for "owl_full" and falls back to "owl" itself.
        preview->SetSprite(Engine::SpriteRegistry::Has(full) ? Engine::SpriteRegistry::Get(full)
                                                             : m_targetPuzzle->sprite());
        ScaleImage(preview, kPreviewBox, kPreviewBox);
    }
    // The centre is the default place. GetFrame runs after this because it may move the board to
    // suit the frame; when it returns early, the board stays centred.
    board->transform()->SetLocalPosition({0, 0, 0});
    GetFrame();
    m_built = true;
    return true;
}

void InGameContent1::SetUpShapeByShape() {
    m_curItemTopic = &ItemStorage::SbsItems;
    const int n = m_targetPuzzle->gameObject()->ChildCount();
    // Every child of the board is a piece here, so list position, child index and piece id agree
    // from 0 on.
    for (int i = 0; i < n; ++i) m_listPicturePuzzle.emplace_back(MakePiece(i, false, false));
    FitNamedPieces();
    countItem = static_cast<int>(m_listPicturePuzzle.size());
    WarnWithoutPieces();
}

void InGameContent1::SetUpSpecialMode() {
    m_curItemTopic = &ItemStorage::SpecialItems;
    Engine::GameObject* board = m_targetPuzzle->gameObject();
    const int n = board->ChildCount();
    // The base picture must be visible, as the other children are placed onto it.
    if (n > 0) board->GetChild(0)->SetActive(true);
    // Entry 0 is the base picture's, which is no piece: it stays empty.
    m_listPicturePuzzle.emplace_back();
    // Starting at 1, after the empty entry, keeps list positions equal to child indices. With 5
    // children the list has 5 entries and countItem is 4; with none it has the empty entry and
    // countItem is 0.
    for (int i = 1; i < n; ++i) m_listPicturePuzzle.emplace_back(MakePiece(i, true, true));
    countItem = std::max(0, static_cast<int>(m_listPicturePuzzle.size()) - 1);
    WarnWithoutPieces();
}

void InGameContent1::WarnWithoutPieces() const {
    if (countItem > 0) return;
    Engine::Log::Warning("InGameContent1: picture " + NameOf(m_targetPuzzle.Get()) +
                         " has no pieces to place");
}

void InGameContent1::SetUpHiddenShape() {
    m_curItemTopic = &ItemStorage::HsItems;
    Engine::GameObject* board = m_targetPuzzle->gameObject();
    const int n = board->ChildCount();
    const std::string name = NameOf(m_targetPuzzle.Get());
    if (n < kHiddenCandidates || n > kHiddenCandidates + 1) {
        Engine::Log::Warning("InGameContent1: Hidden Shape picture " + name + " has " +
                             std::to_string(n) +
                             " pieces (six or seven expected); the count follows the pieces "
                             "offered");
    }
    // The cap means a seventh child is never drawn: it stays a part of the board, and its copy in
    // the tray stays hidden.
    GetRandomPuzzle(std::min(n, kHiddenCandidates));
    for (int i = 0; i < n; ++i) {
        const bool drawn =
            std::find(m_idxRandoms.begin(), m_idxRandoms.end(), i) != m_idxRandoms.end();
        // Undrawn children get an entry too, so that a position in the list is still the child
        // index.
        m_listPicturePuzzle.emplace_back(MakeHiddenCandidate(i, drawn));
    }
    // Half the children for six or seven (the pieces drawn); content with other counts still
    // ends when every offered piece is placed.
    countItem = static_cast<int>(m_idxRandoms.size());
    std::string drawnNames;
    for (int index : m_idxRandoms) {
        drawnNames += (drawnNames.empty() ? "" : ", ") + board->GetChild(index)->Name();
    }
    Engine::Log::Info("InGameContent1: hidden pieces of " + name + ": " + drawnNames);
}

// Every part of a Hidden Shape picture gets a copy in the tray, made while the part is hidden
// so the copy starts hidden; only the drawn ones are shown there and can be dragged.
Engine::UI::Image* InGameContent1::MakeHiddenCandidate(int index, bool drawn) {
    Engine::GameObject* child = m_targetPuzzle->gameObject()->GetChild(index);
    child->SetActive(false);
    Engine::GameObject* copy = Engine::Instantiate(*child, m_scrollZone->gameObject());
    if (drawn) {
        copy->SetActive(true);
        // Only drawn copies get an ItemPuzzle. RestoreKept relies on this: a kept id that names an
        // undrawn part has no item and makes the entry unfit.
        copy->AddComponent<ItemPuzzle>()->AssignTarget(child->GetComponent<Engine::UI::Image>(),
                                                       index, true, false);
    }
    // The part was hidden only for the cloning; the board needs it active again, whether drawn or
    // not.
    child->SetActive(true);
    return copy->GetComponent<Engine::UI::Image>();
}

// Copies one child of the board into the tray and ties the copy to that child as its target. The
// index handed to the item is the same id that is later kept as placed.
Engine::UI::Image* InGameContent1::MakePiece(int index, bool hidden, bool special) {
    Engine::GameObject* child = m_targetPuzzle->gameObject()->GetChild(index);
    Engine::GameObject* copy = Engine::Instantiate(*child, m_scrollZone->gameObject());
    copy->SetActive(true);
    auto* image = copy->GetComponent<Engine::UI::Image>();
    if (image) image->SetRaycastTarget(true);
    copy->AddComponent<ItemPuzzle>()->AssignTarget(child->GetComponent<Engine::UI::Image>(), index,
                                                   hidden, special);
    return image;
}

void InGameContent1::FitNamedPieces() {
    const std::string name = NameOf(m_picturePuzzlePb.Get());
    const int n = static_cast<int>(m_listPicturePuzzle.size());
    for (int i = 0; i < n; ++i) {
        // The picture's name, the piece's index and the number of pieces together decide whether
        // it gets the fixed box; other pieces keep the size they were cloned with.
        if (!BoardLayout::FitsNamedPieceBox(name, i, n)) continue;
        ScaleImage(m_listPicturePuzzle[static_cast<std::size_t>(i)].Get(),
                   BoardLayout::kNamedPieceBox.x, BoardLayout::kNamedPieceBox.y);
    }
}

void InGameContent1::GetRandomPuzzle(int candidates) {
    // A picture left half done must hide the same pieces again, or its placed ids would belong to
    // parts that are no longer offered.
    if (KeptDrawFits(candidates)) {
        m_idxRandoms = m_kept->hidden;
        return;
    }
    m_idxRandoms.clear();
    // Capped by the candidates: with two children the loop below could never find three different
    // indices.
    const int wanted = std::min(kHiddenPieces, candidates);
    while (static_cast<int>(m_idxRandoms.size()) < wanted) {
        const int drawn = Engine::Random::Range(0, candidates);
        // Repeats are thrown away and drawn again, so draws of 4, 4, 1, 5 give the list 4, 1, 5.
        // The order drawn is kept and matters when a state is restored.
        if (std::find(m_idxRandoms.begin(), m_idxRandoms.end(), drawn) == m_idxRandoms.end()) {
            m_idxRandoms.push_back(drawn);
        }
    }
}

int InGameContent1::PlayMode() const {
    return GameManager::Ins() ? GameManager::Ins()->Mode() : Const::INSTANCE_MODE;
}

// The picture's name in the progress lists (its sprite), which also names its kept state.
std::string InGameContent1::ProgressName() const {
    return SpriteNameOf(m_picturePuzzlePb.Get());
}

// Accepts a kept draw only when it could have come from GetRandomPuzzle on this board. With 6
// candidates 0, 2, 5 fits; 0, 2 is too short, 0, 2, 6 is out of range and 0, 2, 2 repeats.
// Negative ids need no test, since HalfDonePictures refuses them on reading.
bool InGameContent1::KeptDrawFits(int candidates) const {
    if (!m_kept || PlayMode() != Const::MODE_HS) return false;
    const std::vector<int>& draw = m_kept->hidden;
    if (static_cast<int>(draw.size()) != std::min(kHiddenPieces, candidates)) return false;
    for (std::size_t i = 0; i < draw.size(); ++i) {
        if (draw[i] >= candidates) return false;
        // Searches only the entries before this one; a result other than the end of that stretch
        // is a duplicate.
        if (std::find(draw.begin(), draw.begin() + static_cast<long>(i), draw[i]) !=
            draw.begin() + static_cast<long>(i)) {
            return false;
        }
    }
    return true;
}

// Places the kept pieces without a sound or a star: the picture is as the child left it. An
// entry that does not fit this board (content changed, a damaged store) is forgotten.
void InGameContent1::RestoreKept() {
    if (!m_kept) return;
    const std::string name = ProgressName();
    const auto fits = [&] {
        // The lists are equal when GetRandomPuzzle took over the kept draw. If it refused that
        // draw, it made a new one, and the placed ids no longer match what is offered.
        if (PlayMode() == Const::MODE_HS && m_kept->hidden != m_idxRandoms) return false;
        std::vector<bool> seen(m_listPicturePuzzle.size(), false);
        // The store admits any id from 0 to 1000, so each one is checked against this board.
        for (const int id_ : m_kept->placed) {
            Engine::UI::Image* piece = PieceAt(id_);
            const ItemPuzzle* item = piece ? piece->GetComponent<ItemPuzzle>() : nullptr;
            // The order of the tests matters: the id is used as an index into seen only after it
            // has led to a piece with a target. An id listed twice is refused, as it would make
            // the count of placed pieces wrong.
            if (!item || !item->TargetImg() || seen[static_cast<std::size_t>(id_)]) return false;
            seen[static_cast<std::size_t>(id_)] = true;
        }
        // Strictly fewer, because a picture with all its pieces placed would leave nothing to
        // finish. With countItem 3, two kept ids fit and three do not.
        return static_cast<int>(m_kept->placed.size()) < countItem;
    };
    // The whole entry is judged before the first piece is placed, so an unfit one never leaves a
    // partly restored board.
    if (!fits()) {
        Engine::Log::Warning("InGameContent1: the kept pieces of " + name +
                             " do not fit its board; it starts afresh");
        HalfDonePictures::Forget(PlayMode(), name);
        m_kept.reset();
        return;
    }
    for (const int id_ : m_kept->placed) {
        Engine::UI::Image* piece = PieceAt(id_);
        // The piece, its item and its target need no null checks here, as fits() has just found
        // all three for every id.
        ShowPlaced(id_, piece, piece->GetComponent<ItemPuzzle>()->TargetImg());
    }
    // The tray was laid out in GetInfoPuzzle with all pieces still to be placed, so it is laid out
    // again for those that remain.
    if (auto* layout = m_scrollZone ? m_scrollZone->GetComponent<TrayLayout>() : nullptr) {
        layout->Layout();
    }
    Engine::Log::Info("InGameContent1: " + name + " goes on with " +
                      std::to_string(m_kept->placed.size()) + " pieces placed");
}

void InGameContent1::KeepProgress() const {
    HalfDonePicture state;
    // Walking the flags upward gives the ids in rising order, whatever order the pieces were
    // placed in.
    for (std::size_t id_ = 0; id_ < m_placed.size(); ++id_) {
        if (m_placed[id_]) state.placed.push_back(static_cast<int>(id_));
    }
    // Stored in the order drawn, because RestoreKept compares the two lists entry by entry.
    if (PlayMode() == Const::MODE_HS) state.hidden = m_idxRandoms;
    HalfDonePictures::Keep(PlayMode(), ProgressName(), state);
}

void InGameContent1::GetFrame() {
    DataManager* data = DataManager::instance();
    Engine::UI::Image* frameImage = frame.Get();
    const GameManager* game = GameManager::Ins();
    if (!data || !frameImage || !game) return;
    const int mode = game->Mode();
    // Shape by Shape uses the square frames, Hidden Shape and Special Mode the wide ones. In any
    // other mode the frame image stays as the scene set it.
    const bool square = mode == Const::MODE_SBS;
    if (!square && mode != Const::MODE_HS && mode != Const::MODE_SPECIAL) return;
    const auto& frames = square ? data->ListSquareFrameSt() : data->ListRectangleFrameSt();
    const int idx = data->SettingStorage().IdxFrameChoosed();
    // The index comes from the saved settings and is used for either list, so it may lie beyond
    // the end of this one or meet an empty entry.
    if (idx < 0 || idx >= static_cast<int>(frames.size()) ||
        !frames[static_cast<std::size_t>(idx)]) {
        Engine::Log::Warning("InGameContent1: no frame " + std::to_string(idx) +
                             "; the board is shown without one");
        return;
    }
    const ContentSprite& picture = frames[static_cast<std::size_t>(idx)]->Picture();
    frameImage->SetSprite(Engine::SpriteRegistry::Get(picture.name));
    // A frame outside the layout tables is drawn at its own size.
    frameImage->SetNativeSize();
    Engine::Transform* board = m_targetPuzzle->transform();
    // A square frame keeps its native size and only moves the board; a wide one is also scaled to
    // the box from its table.
    if (square) {
        board->SetLocalPosition(
            Engine::Vector3(BoardLayout::SquareFrameBoardPosition(picture.name)));
        return;
    }
    const auto layout = BoardLayout::WideFrameLayout(picture.name);
    // Without a table entry the board stays at the centre, where BuildBoard put it.
    if (!layout) return;
    ScaleImage(frameImage, layout->box.x, layout->box.y);
    board->SetLocalPosition(Engine::Vector3(layout->boardPosition));
}

void InGameContent1::Update() {
    HandPoint* hand = handPoint.Get();
    if (!hand) return;
    // A press hides the hand at once, and a release starts its idle wait from the beginning.
    // Releases count only while m_update is set; OnDisable and OnDestroy clear it, so a screen on
    // its way out does not arm the hand again.
    if (Engine::Input::GetMouseButtonDown(0)) {
        hand->MoveHandIngame(false);
    } else if (Engine::Input::GetMouseButtonUp(0) && m_update) {
        hand->MoveHandIngame(true);
    }
}

void InGameContent1::OnDisable() {
    m_update = false;
}

void InGameContent1::OnDestroy() {
    PlaySound(SFXType::Main);
    // Undoes the call in Start; without it the home and frame buttons would stay disabled after
    // the round.
    DisableSettingButtons(false);
    m_update = false;
    // A drop left unresolved (a piece still flying back) must not keep the next puzzle locked.
    DragLock::Set(true);
    // The board lives outside the screen while it is lifted for the completion.
    Engine::UI::Image* board = m_targetPuzzle.Get();
    // A board still inside the screen goes down with it; one moved elsewhere would outlive the
    // screen, so it is destroyed by hand.
    if (board && !IsUnder(board->gameObject(), gameObject())) Engine::Destroy(board->gameObject());
    // The board was cloned from the picture's template object, which would keep the picture's
    // sprites (and their decoded pixels) for the rest of the run.
    if (m_loadedPicture) {
        // The source may already be gone, in which case null is passed with the picture.
        Engine::UI::Image* source = m_picturePuzzlePb.Get();
        PictureTemplateObjects::Release(m_loadedPicture, source ? source->gameObject() : nullptr);
        m_loadedPicture.reset();
    }
}

void InGameContent1::OnCloned(const Engine::CloneMap& map) {
    // Covers the scene references that the constructor takes. A reference added to
    // InGameContent1Fields needs its own line here, or a copied screen would go on using the
    // original's object.
    map.Remap(cloneZone);
    map.Remap(puzzleScrollZonePb);
    map.Remap(scrollView);
    map.Remap(backgroundUI);
    map.Remap(pictureSample);
    map.Remap(frame);
    map.Remap(starConfetti);
    map.Remap(blackLockAction);
    map.Remap(handPoint);
}
