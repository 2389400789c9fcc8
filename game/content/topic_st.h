#pragma once
// TopicSt: one topic of a mode with its picture templates in display order; Hidden Shape topics
// carry a preview per picture, Special Mode topics a prerequisite record per picture.
// Thread safety: shared read-only data, main thread.

#include <memory>
#include <string>
#include <vector>

#include "game/content/content_sprite.h"
#include "game/content/picture_template.h"
#include "game/content/specical_topic_st.h"

class ContentCatalogueReader;

class TopicSt {
public:
    std::string title;      // header title and reported topic name
    bool status = false;    // not read by the game
    ContentSprite picture;  // the topic button's image
    std::vector<std::shared_ptr<const PictureTemplate>> puzzleItem;  // index = picture index

    /// Hidden Shape: by picture index, the preview shown until the picture is completed.
    const std::vector<ContentSprite>& HiddenItem() const { return m_hiddenItem; }
    /// Special Mode: by picture index, the prerequisites of the special picture.
    const std::vector<std::shared_ptr<const SpecicalTopicSt>>& ListPuzzleItemPb() const {
        return listPuzzleItemPb;
    }

private:
    friend class ContentCatalogueReader;
    std::vector<ContentSprite> m_hiddenItem;
    std::vector<std::shared_ptr<const SpecicalTopicSt>> listPuzzleItemPb;
};
