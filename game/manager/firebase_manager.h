#pragma once
// FirebaseManager: the game's analytics events (mode, level, topic, picture, frame and special
// picture choices and progress). Each event name is a fixed prefix and the chosen item's name
// with its spaces turned into underscores; it is logged as "Firebase Event: " + name and sent
// without parameters, but only while the network is reachable (otherwise dropped). Half a
// second of real time after its first frame it checks the analytics client's dependencies and
// sends the level-start event when they are available; its destruction sends level-end.
// Thread safety: main thread only; the dependency check's continuation runs on the analytics
// client's worker thread and touches no engine object.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

class FirebaseManager : public Engine::NeverCloned<FirebaseManager> {
public:
    /// The first FirebaseManager created (absent once it is destroyed).
    static FirebaseManager* Instance() { return s_instance.Get(); }

    /// "Win_Picture_" + name.
    void Win(const std::string& name_);
    /// "Reward_Ads_Frame_" + name: a frame unlocked by a rewarded video.
    void WatchAdsFrame(const std::string& name_);
    /// "Mission_Frame_" + name: a frame earned through a mission.
    void MissionFrame(const std::string& name_);
    /// "Open_Special_" + name: a special picture unlocked by a rewarded video.
    void GetSpecialPicture(const std::string& name_);
    /// "Choose_Frame_" + name.
    void ChooseFrame(const std::string& name_);
    /// "Choose_Topic_" + name.
    void ChooseTopic(const std::string& name_);
    /// "Choose_Level_" + name.
    void ChooseLevel(const std::string& name_);
    /// "Choose_Mode_" + name.
    void ChooseMode(const std::string& name_);
    /// "Complete_picture_" + name.
    void CompletePicture(const std::string& name_);
    /// "Show_Inter_" + name.
    void ShowInter(const std::string& name_);

    /// The name with every space replaced by an underscore.
    static std::string Underscored(std::string name);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline Engine::ObjectRef<FirebaseManager> s_instance;

    static void Send(const char* prefix, const std::string& name);
    static void CheckDependencies();
};
