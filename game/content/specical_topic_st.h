#pragma once
// SpecicalTopicSt: the prerequisites of one special picture. The asset's name is the special
// picture's sprite name; it opens when every item's sprite name is among the completed Shape by
// Shape pictures.
// Thread safety: shared read-only data, main thread.

#include <memory>
#include <string>
#include <vector>

#include "game/content/picture_template.h"

class SpecicalTopicSt {
public:
    std::string name;  // asset name = the special picture's sprite name
    std::vector<std::shared_ptr<const PictureTemplate>> items;  // Shape by Shape picture templates
};
