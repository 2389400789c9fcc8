#pragma once
// ObjectData: the resource asset "ObjectData", one ItemCategory per mode with its topics.
// Loaded and held by the data manager; nothing reads it.
// Thread safety: shared read-only data, main thread.

#include <memory>
#include <string>
#include <vector>

#include "game/content/topic_st.h"

struct ItemCategory {
    std::string Name;                                     // the mode's name, e.g. "Shape by Shape"
    std::vector<std::shared_ptr<const TopicSt>> topicSt;  // the mode's topics
};

class ObjectData {
public:
    std::vector<ItemCategory> itemCategories;
};
