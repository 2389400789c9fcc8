#pragma once
// BasicTopicSt: a declared pair of topic lists that the game does not read.
// Thread safety: plain data, main thread.

#include <memory>
#include <vector>

#include "game/content/topic_st.h"

class BasicTopicSt {
public:
    std::vector<std::shared_ptr<const TopicSt>> sbsMode;
    std::vector<std::shared_ptr<const TopicSt>> hsMode;
};
