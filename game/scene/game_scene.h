#pragma once
// The game scene's UI, assembled: the main camera, "Canvas" (a 1920x1080 reference scaler that
// keeps the whole reference in view) with the shared "backgroundImg", the home screen, both mode
// screens and the navigator "GUIManager"; and "Templates", a hidden holder of the screens made on
// first need (topic menu, picture list and their buttons). Every header paints the shared
// background. Panels and the play screen add their builders here as they come.
// Thread safety: main thread only.

class GameScene {
public:
    /// Builds the UI of the game scene (after its managers).
    static void BuildUi();
};
