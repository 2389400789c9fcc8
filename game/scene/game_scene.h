#pragma once
// The game scene's UI, assembled: the main camera, "Canvas" (a camera canvas with a 1920x1080
// reference scaler that keeps the whole reference in view) with the shared "backgroundImg", the
// home screen, both mode screens and the navigator "GUIManager"; and "Templates", a hidden holder
// of the screens made on first need (topic menu, picture list, the play screen and their
// buttons). Every header paints the shared background. Then every panel (panels_builder.h), each
// handed to the navigator by its id.
// The camera is orthographic with a half height of 15 world units: at the reference height one
// world unit is 36 pixels, so the snap distance (GameManager::FitZone, 2 units) is 72 pixels.
// Thread safety: main thread only.

class GameScene {
public:
    /// Builds the UI of the game scene (after its managers).
    static void BuildUi();
};
