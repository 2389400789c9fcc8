#pragma once
// OpenSpecialPanel: the offer to unlock a locked special picture with a rewarded video. The
// picture list sets m_picture and shows the panel as a screen. A video watched to the end shows
// the picture on the reward panel, records it as open in the progress record (saved at once, so
// it survives a restart), goes back to the picture list (which redraws it unlocked) and reports
// GetSpecialPicture; a video closed early changes nothing. With no video available it opens the
// ads-not-available notice over itself.
// Thread safety: main thread only.
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/screens/screen_links.h"

class OpenSpecialPanel : public Engine::NeverCloned<OpenSpecialPanel>, public SpecialPictureOffer {
public:
    /// Leaves the panel (scene data).
    Engine::ObjectRef<Engine::UI::Button> backBtn;
    /// Starts the rewarded video (scene data).
    Engine::ObjectRef<Engine::UI::Button> watchAdsBtn;
    /// Shows the picture to unlock, dimmed, while the panel is shown (scene data, may be absent).
    Engine::ObjectRef<Engine::UI::Image> preview;

    /// Sets the picture list entry's image of the picture to unlock and the name progress
    /// records it under.
    void AssignItem(Engine::UI::Image* picture, std::string recordName);
    /// The picture list's way in: the same as AssignItem.
    void SetPicture(Engine::UI::Image* picture, std::string recordName) override {
        AssignItem(picture, std::move(recordName));
    }
    /// The picture to unlock, or null.
    Engine::UI::Image* Picture() const { return m_picture.Get(); }
    /// The name the picture to unlock is recorded under, or empty.
    const std::string& RecordName() const { return m_recordName; }
    /// Asks for the rewarded video, or opens the ads-not-available notice.
    void OnWatchAds();
    /// Raises GameManager::OnBack.
    void OnBack();

    void Start() override;
    void OnEnable() override;

private:
    void RewardPicture();

    Engine::ObjectRef<Engine::UI::Image> m_picture;
    std::string m_recordName;
};
