#pragma once
// What the picture list needs of the screens other parts of the game build, so it can hand them a
// picture without knowing their classes:
//   PlayScreenEntry     the play screen (made from the list's ingameContent template) takes the
//                       picture to build its board from;
//   SpecialPictureOffer the special-picture unlock panel takes the entry image it offers.
// Thread safety: main thread only.

#include <memory>
#include <string>

namespace Engine::UI {
class Image;
}  // namespace Engine::UI
struct PictureTemplate;

class PlayScreenEntry {
public:
    virtual ~PlayScreenEntry() = default;
    /// The picture the play screen builds its board from.
    virtual void SetPicturePuzzlePb(std::shared_ptr<const PictureTemplate> picture) = 0;
};

class SpecialPictureOffer {
public:
    virtual ~SpecialPictureOffer() = default;
    /// The picture list entry's image that the panel offers to unlock (shown), and the name
    /// progress records the picture under (the entry's image may show another sprite).
    virtual void SetPicture(Engine::UI::Image* picture, std::string recordName) = 0;
};
