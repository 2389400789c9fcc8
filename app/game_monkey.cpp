#include "app/game_monkey.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/monkey_scene.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/core/log_capture.h"
#include "engine/core/rich_text.h"
#include "engine/core/service_stack.h"
#include "engine/io/data_folder.h"
#include "engine/io/json_record.h"
#include "engine/io/player_prefs.h"
#include "engine/media/media_services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_harness.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "game/manager/item_storage.h"
#include "game/manager/setting_storage.h"
#include "game/screens/item_puzzle.h"

namespace ShapePuzzle {
namespace {

// Error lines of failures outside the game: a prefix or a fragment of the line each.
constexpr std::string_view kOutsideFailures[] = {
    "Ads log [",                                    // the ad network or the in-house ad server
    "[Ads.Admob.",                                  // the ad network's loads and shows
    "RewardedVideoOnAdFailedToLoad",                // the ad network had no rewarded video
    "app open ad failed to load",                   // the ad network had no app-open ad
    "App open ad failed to open",                   // the ad network could not show it
    "App open ad is not ready yet",                 // asked before the ad network filled it
    "FCM token request failed",                     // the messaging service
    "Could not resolve all Firebase dependencies",  // the analytics service
    "Error: ",                                      // a download (FileLib)
};

// Error lines written from any thread, taken by the check on the main thread.
class ErrorLines {
public:
    explicit ErrorLines(const Engine::LogCapture* earlier) {
        if (earlier) {
            for (const Engine::LogLine& line : earlier->Lines()) {
                if (line.level == Engine::LogLevel::Error) {
                    m_buffer->lines.push_back(Engine::StripRichText(line.text));
                }
            }
        }
        m_sink = Engine::Log::AddSink([buffer = m_buffer](const Engine::LogLine& line) {
            if (line.level != Engine::LogLevel::Error) return;
            std::lock_guard lock(buffer->mutex);
            buffer->lines.push_back(Engine::StripRichText(line.text));
        });
    }
    ~ErrorLines() { Engine::Log::RemoveSink(m_sink); }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    std::vector<std::string> Take() {
        std::lock_guard lock(m_buffer->mutex);
        return std::exchange(m_buffer->lines, {});
    }

private:
    struct Buffer {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<Buffer> m_buffer = std::make_shared<Buffer>();
    int m_sink = 0;
};

std::optional<std::string> UnexpectedError(ErrorLines& errors) {
    for (const std::string& line : errors.Take()) {
        if (!IsOutsideFailure(line)) return line;
    }
    return std::nullopt;
}

// The sprite names play can record for each list, from the content the DataManager holds.
std::set<std::string> PictureNames(const DataManager::TopicList& topics) {
    std::set<std::string> names;
    for (const auto& topic : topics) {
        if (!topic) continue;
        for (const auto& picture : topic->puzzleItem) {
            if (picture) names.insert(picture->sprite.name);
        }
    }
    return names;
}

std::optional<std::string> OnlyKnownOnce(const char* list, const std::vector<std::string>& items,
                                         const std::set<std::string>& known) {
    std::set<std::string> seen;
    for (const std::string& item : items) {
        if (!seen.insert(item).second) return std::string(list) + " holds '" + item + "' twice";
        if (!known.contains(item)) {
            return std::string(list) + " holds '" + item + "', which is no picture of its mode";
        }
    }
    return std::nullopt;
}

std::optional<std::string> BadRecords() {
    const std::string pictureText = Engine::PlayerPrefs::GetString(Const::ITEM_STORAGE);
    const std::string settingText = Engine::PlayerPrefs::GetString(Const::SETTING_STORAGE);
    ItemStorage items;
    SettingStorage settings;
    if (!pictureText.empty()) {
        if (auto status = Engine::FromJson(pictureText, items); !status) {
            return std::string(Const::ITEM_STORAGE) + " does not parse (" + status.Error() +
                   "): " + pictureText;
        }
    }
    if (!settingText.empty()) {
        if (auto status = Engine::FromJson(settingText, settings); !status) {
            return std::string(Const::SETTING_STORAGE) + " does not parse (" + status.Error() +
                   "): " + settingText;
        }
    }
    DataManager* data = DataManager::instance();
    if (!data) return std::nullopt;
    if (auto bad =
            OnlyKnownOnce("sbsItems", items.SbsItems(), PictureNames(data->ListTopicSbsSt())))
        return bad;
    if (auto bad = OnlyKnownOnce("hsItems", items.HsItems(), PictureNames(data->ListTopicHsSt())))
        return bad;
    if (auto bad = OnlyKnownOnce("specialItems", items.SpecialItems(),
                                 PictureNames(data->ListTopicSpecialSt()))) {
        return bad;
    }
    // -1 (none chosen yet) stays stored until the first save after the first run.
    const int frames = static_cast<int>(data->ListSquareFrameSt().size());
    if (!settingText.empty() && frames > 0 &&
        (settings.IdxFrameChoosed() < -1 || settings.IdxFrameChoosed() >= frames)) {
        return "idxFrameChoosed " + std::to_string(settings.IdxFrameChoosed()) +
               " is no frame (there are " + std::to_string(frames) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> DragLockHeld() {
    const GameManager* game = GameManager::Ins();
    if (!game || game->DragIngame()) return std::nullopt;
    const Engine::PointerEventData* pointer = Engine::EventSystem::Pointer(0);
    if (pointer && pointer->pressed) return std::nullopt;
    return "GameManager::DragIngame is false with no drag in progress";
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text.empty() ? "nothing" : text;
}

// Once the navigator exists, one of its screens (or the play screen) is shown: an active child
// of its canvas other than the shared background.
std::optional<std::string> NoScreenShown() {
    const GUIManager* navigator = GUIManager::instance();
    const Engine::GameObject* canvas = navigator ? navigator->Canvas() : nullptr;
    if (!canvas) return std::nullopt;
    const Engine::UI::Image* background = navigator->BackgroundImg();
    for (int i = 0; i < canvas->ChildCount(); ++i) {
        const Engine::GameObject* child = canvas->GetChild(i);
        if (!child->ActiveInHierarchy() || child->IsPendingDestroy()) continue;
        if (background && child == background->gameObject()) continue;
        return std::nullopt;
    }
    // A full-screen ad over the game stands in for a screen until the child closes it.
    for (const Engine::Canvas* other : Engine::Canvas::AllInDrawOrder()) {
        const Engine::GameObject* object = other->gameObject();
        if (object == canvas || !object->ActiveInHierarchy()) continue;
        for (int i = 0; i < object->ChildCount(); ++i) {
            const Engine::GameObject* child = object->GetChild(i);
            if (child->ActiveInHierarchy() && CoversTheScreen(child)) return std::nullopt;
        }
    }
    return "the navigator shows no screen (current: " +
           (navigator->Current() ? PathOf(navigator->Current()) : std::string("none")) +
           "; shown: " + Joined(ShownScreens()) + ")";
}

// The puzzle pieces a press can reach, each aimed at its place on the board: random drags alone
// would hardly ever complete a picture.
std::vector<MonkeyDrag> PiecesToTheirPlaces() {
    std::vector<MonkeyDrag> aims;
    for (const Touchable& touchable : FindTouchables().drags) {
        const ItemPuzzle* piece = touchable.object->GetComponent<ItemPuzzle>();
        const Engine::UI::Image* target = piece ? piece->TargetImg() : nullptr;
        if (!target) continue;
        if (const auto place = Engine::UiHarness::ScreenPointOf(target->gameObject())) {
            aims.push_back({touchable.at, *place, "piece " + touchable.object->Name()});
        }
    }
    return aims;
}

// The navigator's screens and panels shown now (the children of its canvas), else what the
// canvases show.
std::vector<std::string> NavigatorScreens() {
    const GUIManager* navigator = GUIManager::instance();
    const Engine::GameObject* canvas = navigator ? navigator->Canvas() : nullptr;
    if (!canvas) return ShownScreens();
    std::vector<std::string> shown;
    for (int i = 0; i < canvas->ChildCount(); ++i) {
        const Engine::GameObject* child = canvas->GetChild(i);
        if (child->ActiveInHierarchy() && !child->IsPendingDestroy())
            shown.push_back(PathOf(child));
    }
    return shown;
}

}  // namespace

bool IsOutsideFailure(std::string_view line) {
    return std::any_of(std::begin(kOutsideFailures), std::end(kOutsideFailures),
                       [&](std::string_view known) { return line.find(known) != line.npos; });
}

MonkeyProbes GameMonkeyProbes(const Engine::LogCapture* earlier) {
    MonkeyProbes probes;
    auto errors = std::make_shared<ErrorLines>(earlier);
    probes.checks.push_back(
        {"error log", MonkeyCheck::Kind::Now, [errors] { return UnexpectedError(*errors); }});
    probes.checks.push_back({"stored records", MonkeyCheck::Kind::Now, &BadRecords});
    probes.checks.push_back({"drag lock", MonkeyCheck::Kind::Settled, &DragLockHeld});
    auto tapped = std::make_shared<bool>(false);
    probes.checks.push_back(
        {"way out", MonkeyCheck::Kind::Settled, [tapped]() -> std::optional<std::string> {
             const bool any = !FindTouchables().taps.empty();
             *tapped = *tapped || any;
             if (!*tapped || any) return std::nullopt;
             return "nothing on the screen can be tapped; shown: " + Joined(ShownScreens());
         }});
    probes.checks.push_back({"a screen shown", MonkeyCheck::Kind::Settled, &NoScreenShown});
    probes.aims.push_back(&PiecesToTheirPlaces);
    probes.shown = &NavigatorScreens;
    return probes;
}

namespace {
// The game in a harness of its own; a restart ends it as quitting does and starts a new one on
// the same data folder.
class GameInHarness final : public MonkeyGame {
public:
    // Drawing is most of a headless frame's cost (3000 events: 31 s drawing every frame, 8 s
    // drawing one in 30, debug build): the monkey draws one frame in kDrawEvery, twice a second
    // of game time, so every screen it stays on is still drawn.
    static constexpr int kDrawEvery = 30;
    static constexpr const char* kDrawHook = "monkey.draw";

    GameInHarness(const MonkeyOptions& options, int width, int height, GameStart start)
        : m_seed(options.seed),
          m_width(width),
          m_height(height),
          m_start(std::move(start)),
          m_device(Engine::MediaServices::Render()) {
        Engine::FrameHooks::Set(kDrawHook, Engine::FramePhase::Input,
                                [device = m_device, frame = 0]() mutable {
                                    frame = (frame + 1) % kDrawEvery;
                                    Engine::MediaServices::SetRender(frame == 0 ? device : nullptr);
                                });
        Start();
    }
    ~GameInHarness() override {
        Engine::FrameHooks::Remove(kDrawHook);
        Engine::MediaServices::SetRender(m_device);
    }
    GameInHarness(const GameInHarness&) = delete;
    GameInHarness& operator=(const GameInHarness&) = delete;
    Engine::UiHarness& Harness() override { return *m_harness; }
    void Restart() override {
        m_harness->Quit();
        m_services.StopAll();
        Engine::PlayerPrefs::Close();
        m_harness.reset();
        Start();
    }

private:
    void Start() {
        m_harness.emplace(m_seed, m_width, m_height);
        if (m_start) m_start(*m_harness, m_services);
    }

    std::uint32_t m_seed;
    int m_width;
    int m_height;
    GameStart m_start;
    Engine::RenderDevice* m_device;
    std::optional<Engine::UiHarness> m_harness;
    Engine::ServiceStack m_services;  // the harness's own: they go before it
};
}  // namespace

int RunGameMonkey(const MonkeyOptions& options, int width, int height, const GameStart& start) {
    GameInHarness game(options, width, height, start);
    Monkey monkey(game, options, GameMonkeyProbes(&game.Harness().Log()));
    const MonkeyReport report = monkey.Run();
    const std::string text = Monkey::Describe(report, options);
    if (report.ok) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::fprintf(stderr, "shape-puzzle: %sdata folder: %s\n", text.c_str(),
                 Engine::DataFolder::Path().string().c_str());
    return 1;
}

std::filesystem::path FreshMonkeyDataFolder() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("shape-puzzle-monkey-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace ShapePuzzle
