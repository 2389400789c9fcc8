/*
 * Reads and changes the progress record held by the DataManager, and copes with a manager that
 * does not exist yet.
 */
#include "game/panel/frame_progress.h"

#include <string>

#include "engine/core/log.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"

namespace FrameProgress {

int CompletedPictures() {
    DataManager* data = DataManager::instance();
    if (!data) return 0;
    ItemStorage& storage = data->LocalStorage();
    // Lists of 4, 3 and 2 entries give 9; a name listed twice would count twice.
    return static_cast<int>(storage.SbsItems().size() + storage.HsItems().size() +
                            storage.SpecialItems().size());
}

bool UnlockFrame(int id) {
    DataManager* data = DataManager::instance();
    std::vector<bool>* frames = data ? &data->LocalStorage().Frames() : nullptr;
    if (!frames || id < 0 || id >= static_cast<int>(frames->size())) {
        Engine::Log::Error("Frames: no frame flag " + std::to_string(id) + " to unlock");
        return false;
    }
    (*frames)[id] = true;
    // Also reached for a frame that was already unlocked; the record is then saved again.
    data->SaveItem(Const::ITEM_STORAGE);
    return true;
}

}  // namespace FrameProgress
