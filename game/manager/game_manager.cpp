#include "game/manager/game_manager.h"

#include "engine/core/screen.h"
#include "engine/core/time.h"

void GameManager::Awake() {
    if (!s_ins) s_ins = this;
    // A second instance keeps the first in Ins but still applies the device options.
    Engine::Time::SetTargetFrameRate(120);
    Engine::Screen::SetSleepTimeout(Engine::Screen::NeverSleep);
}
