// The child of the kill test: the game's data manager on a data folder, saving its two records
// in a loop as fast as it can until it is killed. Save number N holds, in the progress record,
// the picture ids "pic-(N-49)" .. "pic-N" and, in the settings record, frame N % 7. After each
// save it prints "P N" or "S N" on standard output, so the parent knows what was committed.
// It continues from what is stored, so every start also reads what the last kill left.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/io/data_folder.h"
#include "engine/io/data_folder_lock.h"
#include "game/manager/data_manager.h"

namespace {

constexpr int kKeptItems = 50;
constexpr int kFrames = 7;

void Report(char record, int number) {
    const std::string line = std::string(1, record) + " " + std::to_string(number) + "\n";
    (void)!::write(1, line.data(), line.size());
}

int LastNumber(const std::vector<std::string>& items) {
    if (items.empty()) return 0;
    return std::atoi(items.back().c_str() + 4);  // after "pic-"
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kill_test_saver DATA_DIR\n");
        return 2;
    }
    Engine::DataFolder::SetOverride(argv[1]);
    if (!Engine::DataFolderLock::Acquire(Engine::DataFolder::Path())) return 3;
    Engine::Harness harness;
    DataManagerContent content;
    for (int i = 0; i < kFrames; ++i)
        content.listSquareFrameSt.push_back(std::make_shared<FrameSt>());
    DataManager* data =
        Engine::GameObject::Create("DataManager")->AddComponent<DataManager>(std::move(content));
    harness.StepFrame();  // loads both records
    int number = LastNumber(data->LocalStorage().SbsItems());
    Report('L', number);
    for (;;) {
        ++number;
        auto& items = data->LocalStorage().SbsItems();
        items.push_back("pic-" + std::to_string(number));
        if (items.size() > kKeptItems) items.erase(items.begin());
        data->SaveItem("STORAGE PICTURE");
        Report('P', number);
        data->SettingStorage().SetIdxFrameChoosed(number % kFrames);
        data->SaveItem("STORAGE SETTING");
        Report('S', number);
    }
}
