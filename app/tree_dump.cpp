/*
 * Walks the scene recursively and appends each object's line to one shared string, handing the
 * path built so far down to the children. The screen rectangle decides how far a line goes:
 * without one it ends after the active flag. Text and image columns are formatted by small helpers
 * that keep each value on its line.
 */
#include "app/tree_dump.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace ShapePuzzle {
namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

// Rounds to the nearest integer with halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
std::string Whole(float value) {
    return std::to_string(static_cast<long long>(std::lround(value)));
}

// The screen rectangle of a UI object, or empty for objects outside canvases.
std::string ScreenRect(const Engine::GameObject& object) {
    const auto* rect = dynamic_cast<const Engine::RectTransform*>(object.transform());
    const Engine::Canvas* canvas = object.GetComponentInParent<Engine::Canvas>();
    if (!rect || !canvas) return {};
    Engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const Engine::Affine2D toScreen = canvas->WorldToScreen();
    // Every corner is compared because a turned rectangle has no fixed lowest one; the result is
    // its upright bounding box. A 10 by 10 square turned 45 degrees reports about 14 by 14.
    Engine::Vector2 low = toScreen.Apply(corners[0].xy());
    Engine::Vector2 high = low;
    for (const Engine::Vector3& corner : corners) {
        const Engine::Vector2 at = toScreen.Apply(corner.xy());
        low = {std::min(low.x, at.x), std::min(low.y, at.y)};
        high = {std::max(high.x, at.x), std::max(high.y, at.y)};
    }
    // The size is rounded from the exact difference: edges at 0.4 and 10.6 print position 0 and
    // size 10, not 11.
    return Whole(low.x) + "," + Whole(low.y) + "," + Whole(high.x - low.x) + "," +
           Whole(high.y - low.y);
}

// "SPRITE TAB R,G,B,A" of a UI image, colour channels in whole 0..255 steps.
std::string ImageLook(const Engine::UI::Image& image) {
    // Clamping comes first, so 1.2 prints 255; 0.5 becomes 127.5 and prints 128.
    const auto channel = [](float value) { return Whole(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
    const Engine::Color c = image.color();
    const std::string sprite = image.sprite() ? image.sprite()->name() : std::string();
    return Escaped(sprite) + "\t" + channel(c.r) + "," + channel(c.g) + "," + channel(c.b) + "," +
           channel(c.a);
}

void DumpObject(const Engine::GameObject& object, const std::string& parentPath, std::string& out) {
    const std::string path = parentPath.empty() ? object.Name() : parentPath + "/" + object.Name();
    out += path + "\t" + (object.ActiveInHierarchy() ? "1" : "0");
    const std::string screen = ScreenRect(object);
    if (!screen.empty()) {
        out += "\t" + screen;
        const auto* text = object.GetComponent<Engine::UI::Text>();
        const auto* image = object.GetComponent<Engine::UI::Image>();
        // An image without text still writes this tab, which keeps the sprite name in the fifth
        // column.
        if (text || image) out += "\t" + (text ? Escaped(text->text()) : std::string());
        if (image) out += "\t" + ImageLook(*image);
    }
    out += "\n";
    for (int i = 0; i < object.ChildCount(); ++i) DumpObject(*object.GetChild(i), path, out);
}

}  // namespace

std::string DumpTree() {
    // Must precede the walk, which reads the corners that this update may move.
    Engine::Canvas::ForceUpdateCanvases();
    std::string out;
    for (const auto& root : Engine::World::Get().Roots()) DumpObject(*root, {}, out);
    return out;
}

}  // namespace ShapePuzzle
