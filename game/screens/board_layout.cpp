/*
 * Answers layout questions from fixed data by exact, case-sensitive name comparison, with a
 * neutral result when nothing matches.
 */
#include "game/screens/board_layout.h"

namespace BoardLayout {
namespace {

constexpr WideFrame kWideFrames[] = {
    {"khung ngang rom", {1413, 960}, {15, -15}},
    {"khung ngang day leo", {1332, 909}, {40, -10}},
    {"khung ngang hoa", {1357, 981}, {15, 0}},
    {"khung ngang rung xanh", {1643, 923}, {33, -5}},
    {"khung ngang vu tru", {1603, 1159}, {15, -25}},
    {"khung go ngang", {1373, 993}, {0, -10}},
};

}  // namespace

std::optional<WideFrame> WideFrameLayout(std::string_view frameName) {
    for (const WideFrame& frame : kWideFrames) {
        if (frame.name == frameName) return frame;
    }
    return std::nullopt;
}

Engine::Vector2 SquareFrameBoardPosition(std::string_view frameName) {
    // This one name shifts the board; the wide "khung ngang rung xanh" is a different frame with
    // its own row in the table above.
    return frameName == "khung rung xanh" ? Engine::Vector2{30, 0} : Engine::Vector2{0, 0};
}

// With five pieces, Moon fits indexes 1 to 4, Owl index 4, and Chicken indexes 0 and 1.
bool FitsNamedPieceBox(std::string_view templateName, int index, int count) {
    if (templateName == "Moon") return index >= 1;
    if (templateName == "Owl") return index == count - 1;
    if (templateName == "Chicken") return index == 0 || index == 1;
    return false;
}

}  // namespace BoardLayout
