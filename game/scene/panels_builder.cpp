/*
 * Runs the panel builders one after another and registers what they make with the navigator. Each
 * builder returns its panel component, and the navigator gets the game object that component sits
 * on, so a builder must not return null. The statements run in stacking order: panels made by a
 * later one lie over those of the ones before it.
 */
#include "game/scene/panels_builder.h"

#include "game/manager/const.h"
#include "game/manager/gui_manager.h"
#include "game/panel/ads_invalid_panel.h"
#include "game/panel/break_panel.h"
#include "game/panel/frame_panel.h"
#include "game/panel/grown_ups_corner.h"
#include "game/panel/lock_panel.h"
#include "game/panel/mission_panel.h"
#include "game/panel/open_special_panel.h"
#include "game/panel/question_panel.h"
#include "game/panel/reward_panel.h"
#include "game/panel/setting_panel.h"
#include "game/panel/shop_panel.h"
#include "game/panel/success_panel.h"
#include "game/scene/break_panel_builder.h"
#include "game/scene/frame_panel_builder.h"
#include "game/scene/grown_ups_corner_builder.h"
#include "game/scene/notice_panel_builders.h"
#include "game/scene/question_panel_builder.h"
#include "game/scene/reward_panel_builders.h"
#include "game/scene/setting_panel_builder.h"
#include "game/scene/shop_panel_builder.h"

void BuildPanels(GUIManager& navigator, Engine::GameObject* canvas,
                 const std::vector<std::shared_ptr<const MissionSt>>& missions) {
    // The full-screen screens come first, so that overlays such as the settings draw over them.
    // Only this builder needs the missions.
    navigator.SetPanel(Const::FRAME_PANEL, BuildFramePanel(canvas, missions)->gameObject());
    navigator.SetPanel(Const::SHOP_PANEL, BuildShopPanel(canvas)->gameObject());
    navigator.SetPanel(Const::OPEN_SPECIAL_PANEL, BuildOpenSpecialPanel(canvas)->gameObject());
    navigator.SetPanel(Const::SUCCESS_PANEL, BuildSuccessPanel(canvas)->gameObject());
    // Built after the success panel because it shows over it, with that panel's buttons still
    // beneath.
    navigator.SetPanel(Const::REWARD_PANEL, BuildRewardPanel(canvas)->gameObject());
    navigator.SetPanel(Const::SETTING_PANEL, BuildSettingPanel(canvas)->gameObject());
    navigator.SetPanel(Const::MISSION_PANEL, BuildMissionPanel(canvas)->gameObject());
    navigator.SetPanel(Const::ADS_INVALID_PANEL, BuildAdsInvalidPanel(canvas)->gameObject());
    navigator.SetLockPanel(BuildLockPanel(canvas)->gameObject());
    // Above every other overlay: the break screen covers whatever was shown when the time ran
    // out. The question panel draws on a canvas of its own, above them all.
    navigator.SetGrownUpsPanels(BuildGrownUpsCorner(canvas)->gameObject(),
                                BuildBreakPanel(canvas)->gameObject());
    // Its sorting order of 32000 keeps it on top even when another panel is brought to the front
    // of its siblings.
    navigator.SetPanel(Const::QUESTION_PANEL, BuildQuestionPanel(canvas)->gameObject());
}
