#pragma once
// What the compiler produced: sprite files with their sizes and places, ready to be written as
// the runtime catalogue. Paths are relative to the output folder.
// Thread safety: build-time tool, single thread.

#include <array>
#include <string>
#include <vector>

namespace ContentCompiler {

struct CompiledSprite {
    std::string sprite;  // sprite name
    std::string file;    // PNG, relative to the output folder
    int width = 0;       // reference pixels
    int height = 0;
};

struct CompiledPiece {
    std::string name;  // the piece's group id, the child object's name
    CompiledSprite sprite;
    double x = 0;  // centre relative to the picture's centre, reference pixels, x right
    double y = 0;  // y up
};

struct CompiledPicture {
    std::string name;  // template object name
    CompiledSprite sprite;
    CompiledSprite full;
    bool hasShape = false;  // Shape by Shape: the pieces alone, the picture list's silhouette
    CompiledSprite shape;
    std::vector<CompiledPiece> children;
    bool hasPreview = false;
    CompiledSprite preview;
    std::vector<std::string> prerequisites;
};

struct CompiledTopic {
    std::string title;
    CompiledSprite picture;
    std::vector<CompiledPicture> pictures;
};

struct CompiledFrame {
    CompiledSprite sprite;
    std::string title;
};

struct CompiledMission {
    int numberPicture = 0;
    std::string pictureFrame;
};

struct CompiledContent {
    std::array<std::vector<CompiledTopic>, 3> modes;  // indexed by PictureMode
    std::vector<CompiledFrame> squareFrames;
    std::vector<CompiledFrame> wideFrames;
    std::vector<CompiledMission> missions;
    std::vector<CompiledSprite> backgrounds;
    std::vector<CompiledSprite> topics;
    std::vector<CompiledSprite> ui;
};

}  // namespace ContentCompiler
