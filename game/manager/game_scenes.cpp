/*
 * Hands the engine one builder function per scene and, for the game scene, creates the managers in
 * a fixed order. The language is settled first, then the catalogue is loaded and its sprites and
 * templates are registered, then the managers are made from it, and last the extra builders run.
 * Changing the language goes through the same path: the choice is saved and the scene is loaded
 * again, so that the builder reads it back from the store.
 */
#include "game/manager/game_scenes.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/io/json_record.h"
#include "engine/io/player_prefs.h"
#include "engine/media/audio_clip.h"
#include "engine/media/audio_source.h"
#include "game/content/content_catalogue.h"
#include "game/content/picture_template_objects.h"
#include "game/manager/data_manager.h"
#include "game/manager/firebase_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/setting_storage.h"
#include "game/manager/sound_manager.h"
#include "game/manager/texts.h"
#include "qor/init/first_scene_init.h"

namespace {

// Without a catalogue the lists stay empty, so DataManager can still be created.
DataManagerContent ContentOf(const ContentCatalogue* catalogue) {
    DataManagerContent content;
    if (!catalogue) return content;
    content.listTopicSbsSt = catalogue->ListTopicSbsSt();
    content.listTopicHsSt = catalogue->ListTopicHsSt();
    content.listTopicSpecialSt = catalogue->ListTopicSpecialSt();
    content.listSquareFrameSt = catalogue->ListSquareFrameSt();
    content.listRectangleFrameSt = catalogue->ListRectangleFrameSt();
    content.listMissionSt = catalogue->ListMissionSt();
    return content;
}

// One child object with an audio source per clip of the purpose.
std::vector<Engine::AudioSource*> MakeSources(Engine::GameObject* parent,
                                              const ContentCatalogue* catalogue,
                                              const std::string& purpose) {
    std::vector<Engine::AudioSource*> sources;
    if (!catalogue) return sources;
    // The index only makes the object names distinct, such as cheerSound_0 and cheerSound_1. The
    // returned sources keep the catalogue's clip order, and a purpose without clips gives an empty
    // list.
    int index = 0;
    for (const SoundClip& clip : catalogue->Sounds(purpose)) {
        auto* object = Engine::GameObject::Create(purpose + "_" + std::to_string(index++), parent);
        auto* source = object->AddComponent<Engine::AudioSource>();
        source->SetClip(Engine::AudioClip::Load(clip.file));
        source->SetLoop(clip.loop);
        sources.push_back(source);
    }
    return sources;
}

// For the purposes played through a single source: later clips are not used, and a purpose without
// clips gives null.
Engine::AudioSource* First(const std::vector<Engine::AudioSource*>& sources) {
    return sources.empty() ? nullptr : sources.front();
}

// The sources are made before the component because SoundManager takes them at construction. The
// language is passed on from Texts, so ChooseLanguage must have run by then.
void BuildSoundManager(const ContentCatalogue* catalogue) {
    auto* object = Engine::GameObject::Create("SoundManager");
    SoundSources sources;
    sources.mainSound = First(MakeSources(object, catalogue, "mainSound"));
    sources.ingameSound = MakeSources(object, catalogue, "ingameSound");
    sources.hooraySound = MakeSources(object, catalogue, "hooraySound");
    sources.hooray2Sound = MakeSources(object, catalogue, "hooray2Sound");
    sources.congratulateSound = MakeSources(object, catalogue, "congratulateSound");
    sources.cheerSound = MakeSources(object, catalogue, "cheerSound");
    sources.snapSound = First(MakeSources(object, catalogue, "snapSound"));
    sources.touchSound = First(MakeSources(object, catalogue, "touchSound"));
    sources.touchSound2 = First(MakeSources(object, catalogue, "touchSound2"));
    // The voice source gets no clip here, unlike the sources built from the catalogue.
    auto* voice = Engine::GameObject::Create("voice", object);
    sources.voiceSound = voice->AddComponent<Engine::AudioSource>();
    object->AddComponent<SoundManager>(sources)->Names().SetLanguage(Texts::Language());
}

}  // namespace

void GameScenes::Register(std::vector<Builder> gameSceneExtras) {
    Engine::SceneManager::Register(kStartScene, &BuildStartScene);
    // The lambda owns the extra builders, so they are still there when SwitchLanguage loads the
    // scene again and they have to run once more.
    Engine::SceneManager::Register(kGameScene, [extras = std::move(gameSceneExtras)] {
        BuildGameManagers();
        for (const auto& build : extras) {
            // Calling an empty std::function would throw, so an empty builder is skipped.
            if (build) build();
        }
    });
}

void GameScenes::BuildStartScene() {
    Engine::GameObject::Create("FirstSceneInit")
        ->AddComponent<QOR::Common::FirstSceneInit>(kGameScene);
}

// The language of this scene's texts: the one a grown-up chose, else the system's. Read from
// the stored settings before any screen is built, since the screens take their texts then.
static void ChooseLanguage() {
    // The preferences are read directly because BuildGameManagers creates DataManager only after
    // this step. With nothing stored, the default settings decide.
    SettingStorage settings;
    const std::string stored = Engine::PlayerPrefs::GetString(Const::SETTING_STORAGE);
    if (!stored.empty()) {
        (void)Engine::FromJson(stored, settings, Engine::JsonReadMode::FieldByField);
    }
    Texts::SetLanguage(settings.Language().empty() ? Texts::SystemLanguage() : settings.Language());
}

void GameScenes::SwitchLanguage(const std::string& language) {
    DataManager* data = DataManager::instance();
    // An empty language passes the check, since it stands for the system's. A missing DataManager
    // ends in the same warning, as there is nowhere to store the choice.
    if (!data || (!language.empty() && !Texts::IsSupported(language))) {
        Engine::Log::Warning("Game scene: the language \"" + language + "\" cannot be chosen");
        return;
    }
    data->SettingStorage().SetLanguage(language);
    // The save must come before the scene load: ChooseLanguage reads the settings back from the
    // store under this key.
    data->SaveItem(Const::SETTING_STORAGE);
    Engine::SceneManager::LoadScene(kGameScene);
}

void GameScenes::BuildGameManagers() {
    ChooseLanguage();
    // The loader has to be registered before the catalogue is asked for.
    ContentCatalogue::RegisterLoader();
    const ContentCatalogue* catalogue = ContentCatalogue::LoadFromResources();
    // Every sprite the screens name, and the picture templates the boards are copied from.
    if (catalogue) {
        // Sprites and templates are registered before any manager or extra builder runs, so they
        // can be found by name from then on.
        PictureTemplateObjects::RegisterSprites(*catalogue);
        PictureTemplateObjects::RegisterTemplates(*catalogue);
    } else {
        // The build goes on without a catalogue: the managers are still created, with empty
        // content lists and no clip sources.
        Engine::Log::Error("Game scene: no content catalogue; no picture can be played");
    }
    Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    Engine::GameObject::Create("DataManager")->AddComponent<DataManager>(ContentOf(catalogue));
    BuildSoundManager(catalogue);
    Engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
}
