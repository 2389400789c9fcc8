#pragma once
// Numeric ids of the play modes and panels and the preferences keys, shared by the whole game.
// Thread safety: constants; any thread.

class Const {
public:
    /// Play mode "Shape by Shape".
    static constexpr int MODE_SBS = 100;
    /// Play mode "Hidden Shape".
    static constexpr int MODE_HS = 200;
    /// Play mode "Special Mode".
    static constexpr int MODE_SPECIAL = 300;
    /// The basic-mode screen is showing: basic play chosen, the play mode not yet.
    static constexpr int IN_BASIC_MODE = 400;
    /// Nothing chosen yet (the mode screen); the start value of GameManager::Mode.
    static constexpr int INSTANCE_MODE = 500;

    /// Panel id of the frame chooser.
    static constexpr int FRAME_PANEL = 8;
    /// Panel id of the settings panel.
    static constexpr int SETTING_PANEL = 9;
    /// Panel id of the shop.
    static constexpr int SHOP_PANEL = 10;
    /// Panel id of the success panel.
    static constexpr int SUCCESS_PANEL = 11;
    /// Panel id of the reward panel.
    static constexpr int REWARD_PANEL = 12;
    /// Panel id of the notice that no rewarded video is available.
    static constexpr int ADS_INVALID_PANEL = 13;
    /// Panel id of the mission panel.
    static constexpr int MISSION_PANEL = 14;
    /// Panel id of the special-picture unlock panel.
    static constexpr int OPEN_SPECIAL_PANEL = 15;
    /// Panel id of the parental question panel.
    static constexpr int QUESTION_PANEL = 16;

    /// Declared key; nothing is stored under it.
    static constexpr const char* SBS_ITEM_STORAGE = "Sbs Item";
    /// Declared key; nothing is stored under it.
    static constexpr const char* HS_ITEM_STORAGE = "Hs Item";
    /// Declared key; nothing is stored under it.
    static constexpr const char* SPECIAL_ITEM_STORAGE = "Special Item";
    /// Preferences key of the progress record.
    static constexpr const char* ITEM_STORAGE = "STORAGE PICTURE";
    /// Preferences key of the settings record.
    static constexpr const char* SETTING_STORAGE = "STORAGE SETTING";
};
