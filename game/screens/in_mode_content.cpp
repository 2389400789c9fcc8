/*
 * Fills a fixed set of grid entries with the current topic's pictures and marks them by the
 * player's progress. Start makes the entries and draws them; OnEnable redraws them at later
 * showings. In both, RenderData must run before RenderItem, because it picks the frame and points
 * m_existItems at the stored list that Exists reads. A tap reaches GetItemClick through
 * OnItemClick; it notes the index, hands the picture to the play screen and hides the list.
 * GetNextLevel goes on from that index.
 */
#include "game/screens/in_mode_content.h"

#include <algorithm>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/content/frame_st.h"
#include "game/content/topic_st.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/manager/firebase_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "game/manager/sound_manager.h"
#include "game/manager/texts.h"
#include "game/screens/background_ui.h"
#include "game/screens/half_done_pictures.h"
#include "game/screens/item_topic_btn.h"
#include "game/screens/screen_links.h"
#include "game/screens/topic_menu_content.h"

namespace {

constexpr int kPictureListBackground = 1;
constexpr Engine::Vector2 kPictureBox{350, 360};
constexpr Engine::Vector2 kFrameBox{600, 350};
constexpr Engine::Vector3 kPicturePlace{10, 0, 0};
constexpr Engine::Vector3 kSbsPicturePlace{-10, 0, 0};

// Pairs a frame's sprite name with a local position. The name must equal the frame's
// Picture().name exactly, or the default place is used.
struct FramePlace {
    std::string_view frame;
    Engine::Vector3 place;
};
// Where a Shape by Shape picture sits inside the frames whose art needs it.
constexpr FramePlace kSbsPicturePlaces[] = {
    {"khung hoa", {5, 0, 0}},       {"khung ngang hoa", {5, 0, 0}},
    {"khung rung ram", {10, 0, 0}}, {"khung ngang rung ram", {10, 0, 0}},
    {"khung day leo", {20, 0, 0}},  {"khung ngang day leo", {20, 0, 0}},
    {"khung vu tru", {0, -10, 0}},  {"khung ngang vu tru", {0, -10, 0}},
};

int CurrentMode() {
    return GameManager::Ins() ? GameManager::Ins()->Mode() : Const::INSTANCE_MODE;
}

std::shared_ptr<Engine::Sprite> SpriteNamed(const std::string& name) {
    return name.empty() ? nullptr : Engine::SpriteRegistry::Get(name);
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Turns a stored frame index into a record without reading outside the list. With 5 frames, index
// 4 gives the last one, while 5 or -1 logs a warning and gives frame 0. An empty list gives null,
// which callers must accept.
std::shared_ptr<const FrameSt> FrameAt(const DataManager::FrameList& frames, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= frames.size()) {
        Engine::Log::Warning("InModeContent: no frame " + std::to_string(index) +
                             "; the first frame is used");
        return frames.empty() ? nullptr : frames.front();
    }
    return frames[static_cast<std::size_t>(index)];
}

}  // namespace

std::vector<ItemTopicBtn*> InModeContent::ItemTopics() const {
    std::vector<ItemTopicBtn*> items;
    for (const auto& item : m_itemTopics) items.push_back(item.Get());
    return items;
}

// Meant to run once, from Start: a second call would append another set with ids from 0 again, and
// index and id would no longer agree.
void InModeContent::InitItem() {
    Engine::GameObject* prefab = m_refs.itemTopic.Get();
    Engine::UI::GridLayoutGroup* grid = content();
    if (!prefab || !grid) {
        Engine::Log::Error("InModeContent: no entry template or grid");
        return;
    }
    for (int i = 0; i < m_refs.max_item; ++i) {
        Engine::GameObject* copy = Engine::Instantiate(*prefab, grid->gameObject());
        copy->SetName("item" + std::to_string(i));
        copy->SetActive(false);
        auto* item = copy->GetComponent<ItemTopicBtn>();
        // The copies share one template, so the component is on each of them or on none. Index in
        // m_itemTopics and id therefore stay equal, which MarkShapeByShape relies on.
        if (!item) continue;
        item->id = i;
        m_itemTopics.emplace_back(item);
    }
}

// Sets the layout, m_frame and m_existItems for one mode, reading the storage again at each call.
// A mode outside the three cases keeps the frame, list and cell size it had before.
void InModeContent::RenderData() {
    Engine::UI::GridLayoutGroup* grid = content();
    DataManager* data = DataManager::instance();
    if (!grid || !data) return;
    grid->SetSpacing({50, 50});
    const int frameIndex = data->SettingStorage().IdxFrameChoosed();
    ItemStorage& progress = data->LocalStorage();
    switch (CurrentMode()) {
        case Const::MODE_SBS:
            grid->SetCellSize({600, 550});
            m_frame = FrameAt(data->ListSquareFrameSt(), frameIndex);
            // Points into the stored progress itself, not at a copy, so an unlock appended through
            // m_existItems changes the stored list.
            m_existItems = &progress.SbsItems();
            break;
        case Const::MODE_HS:
            grid->SetCellSize({500, 350});
            m_frame = FrameAt(data->ListRectangleFrameSt(), frameIndex);
            m_existItems = &progress.HsItems();
            break;
        case Const::MODE_SPECIAL:
            grid->SetCellSize({500, 350});
            m_frame = FrameAt(data->ListRectangleFrameSt(), frameIndex);
            if (m_frame && m_frame->Picture().name == "khung ngang rung xanh") {
                grid->SetCellSize({550, 300});
            }
            m_existItems = &progress.SpecialItems();
            break;
        default:
            break;
    }
}

// Guards access to puzzleItem: false for no topic, an index past the end or a null slot.
bool InModeContent::HasPicture(std::size_t index) const {
    return m_topic && index < m_topic->puzzleItem.size() && m_topic->puzzleItem[index];
}

std::string InModeContent::RecordName(int id) const {
    if (id < 0 || !HasPicture(static_cast<std::size_t>(id))) return {};
    return m_topic->puzzleItem[static_cast<std::size_t>(id)]->sprite.name;
}

// While RenderData has not yet chosen a list, m_existItems is null and no picture counts as
// recorded.
bool InModeContent::Exists(const std::string& name) const {
    return m_existItems && Contains(*m_existItems, name);
}

// Walks the entries, not the pictures, so a larger topic shows only as many pictures as there are
// entries. With 15 entries and 9 pictures, entries 0 to 8 are filled and 9 to 14 are hidden.
void InModeContent::RenderItem() {
    GUIManager* navigator = GUIManager::instance();
    const std::string frameName = m_frame ? m_frame->Picture().name : std::string();
    const int mode = CurrentMode();
    // Replaces the 600 by 550 cells and 50 by 50 spacing that RenderData has just set; in the
    // other order the wide layout would be lost.
    if (mode == Const::MODE_SBS && content() && Contains(m_refs.specialFrames, frameName)) {
        content()->SetCellSize({700, 550});
        content()->SetSpacing({0, 80});
    }
    for (std::size_t index = 0; index < m_itemTopics.size(); ++index) {
        ItemTopicBtn* item = m_itemTopics[index].Get();
        if (!item) continue;
        if (!HasPicture(index)) {
            item->gameObject()->SetActive(false);
            continue;
        }
        const PictureTemplate& picture = *m_topic->puzzleItem[index];
        if (Engine::UI::Image* image = item->Picture()) {
            // The finished picture when the content has one; the board sprite names the picture.
            image->SetSprite(
                SpriteNamed(picture.full.IsSet() ? picture.full.name : picture.sprite.name));
            if (navigator) navigator->ScaleImage(image, kPictureBox.x, kPictureBox.y);
            image->transform()->SetLocalPosition(kPicturePlace);
        }
        if (Engine::UI::Image* frameImage = item->Frame()) {
            frameImage->SetSprite(SpriteNamed(frameName));
            if (navigator) navigator->ScaleImage(frameImage, kFrameBox.x, kFrameBox.y);
        }
        item->SetDefault();
        if (mode == Const::MODE_SPECIAL) MarkSpecial(*item, index);
        if (mode == Const::MODE_HS) MarkHiddenShape(*item, index);
        if (mode == Const::MODE_SBS) MarkShapeByShape(*item);
        const std::string& name = picture.sprite.name;
        // Asked after the marks, because MarkSpecial sets the lock and may add the name to the
        // list. Only a picture neither recorded nor locked is looked up among the half-done ones.
        item->SetHalfDone(!Exists(name) && !item->Locked() &&
                          HalfDonePictures::Find(mode, name).has_value());
        item->gameObject()->SetActive(true);
    }
}

// Decides in order: a name already in the list is open, one without a prerequisite record stays
// locked, and the rest depend on the record's required pictures. Records run parallel to
// puzzleItem, so one index serves both. The caller must have checked HasPicture(index), as the
// slot is dereferenced at once.
void InModeContent::MarkSpecial(ItemTopicBtn& item, std::size_t index) {
    const std::string& name = m_topic->puzzleItem[index]->sprite.name;
    if (Exists(name)) {
        item.SetLocked(false);
        return;
    }
    const auto& records = m_topic->ListPuzzleItemPb();
    DataManager* data = DataManager::instance();
    if (index >= records.size() || !records[index] || !data) {
        Engine::Log::Warning("InModeContent: special picture '" + name +
                             "' has no prerequisite record; it stays locked");
        item.SetLocked(true);
        return;
    }
    const SpecicalTopicSt& record = *records[index];
    const std::vector<std::string>& completed = data->LocalStorage().SbsItems();
    // With three required pictures and two completed, the lock stays. A null requirement also
    // keeps it shut, while an empty list of requirements opens it, since all_of is true for no
    // elements.
    const bool allComplete =
        std::all_of(record.items.begin(), record.items.end(), [&](const auto& required) {
            return required && Contains(completed, required->sprite.name);
        });
    if (!allComplete) {
        item.SetLocked(true);
        return;
    }
    item.SetLocked(false);
    // The record's name should equal the picture's sprite name; should the content differ, the
    // unlock repeats on every showing, and the name must still be stored once only.
    if (m_existItems && !Contains(*m_existItems, record.name)) m_existItems->push_back(record.name);
}

// Swaps the sprite RenderItem has just set for the preview at the same index. A recorded picture,
// or one without a preview, keeps its sprite.
void InModeContent::MarkHiddenShape(ItemTopicBtn& item, std::size_t index) const {
    const PictureTemplate& picture = *m_topic->puzzleItem[index];
    Engine::UI::Image* image = item.Picture();
    if (!image || Exists(picture.sprite.name)) return;
    const auto& previews = m_topic->HiddenItem();
    if (index >= previews.size()) {
        Engine::Log::Warning("InModeContent: hidden-shape picture '" + picture.sprite.name +
                             "' has no preview; the picture is shown");
        return;
    }
    image->SetSprite(SpriteNamed(previews[index].name));
}

// Does two separate things: darkens a picture not yet recorded, and moves the picture to its place
// in the frame, recorded or not.
void InModeContent::MarkShapeByShape(ItemTopicBtn& item) const {
    Engine::UI::Image* image = item.Picture();
    if (!image) return;
    const auto& picture = *m_topic->puzzleItem[static_cast<std::size_t>(item.id)];
    if (!Exists(picture.sprite.name)) {
        // The pieces' outline alone: every picture's backdrop is the same round disc.
        if (picture.shape.IsSet()) image->SetSprite(SpriteNamed(picture.shape.name));
        image->SetColor({0, 0, 0, kSilhouetteAlpha});
    }
    // The default stands unless the table has the frame: "khung vu tru" gives {0, -10, 0}, while
    // an unlisted frame, or none, leaves {-10, 0, 0}.
    Engine::Vector3 place = kSbsPicturePlace;
    const std::string frameName = m_frame ? m_frame->Picture().name : std::string();
    for (const FramePlace& entry : kSbsPicturePlaces) {
        if (entry.frame == frameName) place = entry.place;
    }
    image->transform()->SetLocalPosition(place);
}

void InModeContent::GetItemClick(int id) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SFXType::Touch);
    if (id < 0 || !HasPicture(static_cast<std::size_t>(id))) {
        Engine::Log::Warning("InModeContent: no picture " + std::to_string(id) + " to open");
        return;
    }
    idCurItem = id;
    const auto& picture = m_topic->puzzleItem[static_cast<std::size_t>(id)];
    if (SoundManager* sound = SoundManager::Instance()) sound->SpeakName(picture->sprite.name);
    GUIManager* navigator = GUIManager::instance();
    // One play screen is made on first need and reused for later pictures; once it is destroyed
    // the reference reads as empty and a new one is made.
    if (!m_playScreen) {
        Engine::GameObject* playTemplate = m_refs.ingameContent.Get();
        if (!playTemplate || !navigator || !navigator->Canvas()) {
            Engine::Log::Warning("InModeContent: the puzzle is not available; '" + picture->name +
                                 "' is not opened");
            return;
        }
        m_playScreen = Engine::Instantiate(*playTemplate, navigator->Canvas());
    }
    Engine::GameObject* playScreen = m_playScreen.Get();
    // The picture is handed over before activation, so that code run on enabling does not find the
    // previous one.
    if (auto* entry = playScreen->GetComponent<PlayScreenEntry>())
        entry->SetPicturePuzzlePb(picture);
    playScreen->SetActive(true);
    gameObject()->SetActive(false);
    if (FirebaseManager* analytics = FirebaseManager::Instance()) {
        analytics->ChooseTopic(picture->name);
    }
}

// In a topic of 9 pictures, 7 leads on to 8, but after 8 there is no next one and the navigator is
// asked to change to the topic menu. In Special Mode the next picture must already be in the
// stored list; its prerequisites are not worked out here.
void InModeContent::GetNextLevel() {
    const int next = idCurItem + 1;
    const bool exists = HasPicture(static_cast<std::size_t>(next));
    DataManager* data = DataManager::instance();
    const bool open =
        exists &&
        (CurrentMode() != Const::MODE_SPECIAL ||
         (data && Contains(data->LocalStorage().SpecialItems(),
                           m_topic->puzzleItem[static_cast<std::size_t>(next)]->sprite.name)));
    if (open) {
        GetItemClick(next);
        return;
    }
    GUIManager* navigator = GUIManager::instance();
    if (!navigator) return;
    TopicMenuContent* menu = TopicMenuContent::instance();
    navigator->ChangeModeScreen(menu ? menu->gameObject() : nullptr, gameObject());
}

void InModeContent::ShowTopicTitle() const {
    if (BackgroundUI* header = backgroundUI(); header && m_topic)
        header->SetTitle(Texts::Tr(m_topic->title));
}

void InModeContent::PaintBackground() const {
    GUIManager* navigator = GUIManager::instance();
    BackgroundUI* header = backgroundUI();
    if (!navigator || !header) return;
    header->SetBackgroundImg(navigator->BackgroundImg());
    if (Engine::UI::Image* image = header->BackgroundImg()) {
        image->SetSprite(navigator->Background(kPictureListBackground));
    }
}

// Until Start has made the entries there is nothing to draw, so only the topic is read; Start then
// draws and listens for that first showing.
void InModeContent::OnEnable() {
    DataManager* data = DataManager::instance();
    m_topic = data ? data->CurTopicSt() : nullptr;
    if (m_itemTopics.empty()) return;
    RenderData();
    RenderItem();
    ShowTopicTitle();
    PaintBackground();
    ListenWhileEnabled(GameManager::OnItemClick.Listen(this, &InModeContent::GetItemClick));
}

void InModeContent::Start() {
    DataManager* data = DataManager::instance();
    m_topic = data ? data->CurTopicSt() : nullptr;
    ShowTopicTitle();
    PaintBackground();
    InitItem();
    RenderData();
    RenderItem();
    ListenWhileEnabled(GameManager::OnItemClick.Listen(this, &InModeContent::GetItemClick));
}

// Passes the scene references through the clone map, so that a copy works with its own header and
// grid and not the template's.
void InModeContent::OnCloned(const Engine::CloneMap& map) {
    map.Remap(m_refs.backgroundUI);
    map.Remap(m_refs.content);
    map.Remap(m_refs.itemTopic);
    map.Remap(m_refs.ingameContent);
}
