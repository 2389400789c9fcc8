/*
 * Feeds hand-made SDL events to the input translator and checks the engine events it appends to a
 * list. Each call gets the drawable size in pixels and the scale from window points to pixels,
 * which are needed to turn SDL's top-left positions into positions from the bottom left. The
 * translator remembers which finger has which pointer id, so the finger test sends its events in
 * order through one object. Some keys give no event but an action as the return value.
 */
#include "engine/backend/sdl/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace Engine {
namespace {

// Width and height differ, so swapped axes or a flip by the wrong size give wrong positions.
constexpr PixelSize kDrawable{200, 100};

// The event is zeroed first, so fields a test does not set have known values. SDL puts
// SDL_TOUCH_MOUSEID in `which` for mouse events it makes from touches; 0 stands for an ordinary
// mouse here.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse, which uses
// points.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL sets repeat to a nonzero value when a held key sends further events.
SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlInput, MousePositionsArePixelsFromTheBottomLeft) {
    SdlInput input;
    std::vector<InputEvent> out;
    input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), kDrawable, 1.0f, out);
    input.Translate(MouseButton(SDL_MOUSEBUTTONUP, 50, 25), kDrawable, 2.0f, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, InputEventType::PointerDown);
    EXPECT_EQ(out[0].pointerId, 0);
    // At scale 1 the y of 20 from the top becomes 100 - 20 = 80 from the bottom.
    EXPECT_EQ(out[0].screenPosition, (Vector2{10, 80}));
    EXPECT_EQ(out[1].type, InputEventType::PointerUp);
    EXPECT_EQ(out[1].screenPosition, (Vector2{100, 50}));  // HiDPI: points times the scale
}

TEST(SdlInput, OtherButtonsAndTouchMadeMouseEventsAreDropped) {
    SdlInput input;
    std::vector<InputEvent> out;
    input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT), kDrawable, 1, out);
    // The touch arrives as a finger event as well, so accepting this one would make each tap count
    // twice.
    input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                    kDrawable, 1, out);
    EXPECT_TRUE(out.empty());
}

TEST(SdlInput, FirstFingerIsThePrimaryPointer) {
    SdlInput input;
    std::vector<InputEvent> out;
    input.Translate(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), kDrawable, 1, out);
    // A second finger while the first is down gets id 1 and keeps it while it moves.
    input.Translate(Finger(SDL_FINGERDOWN, 88, 0.1f, 0.1f), kDrawable, 1, out);
    input.Translate(Finger(SDL_FINGERMOTION, 88, 0.2f, 0.1f), kDrawable, 1, out);
    input.Translate(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f), kDrawable, 1, out);
    input.Translate(Finger(SDL_FINGERDOWN, 99, 0.3f, 0.3f), kDrawable, 1, out);  // takes id 0 again
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].pointerId, 0);
    // x = 0.5 * 200 = 100 and y = 100 - 0.25 * 100 = 75. The scale plays no part, since the
    // fractions apply to the drawable directly.
    EXPECT_EQ(out[0].screenPosition, (Vector2{100, 75}));
    EXPECT_EQ(out[1].pointerId, 1);
    EXPECT_EQ(out[2].type, InputEventType::PointerMove);
    EXPECT_EQ(out[2].pointerId, 1);
    // The lifted finger still reports id 0; the id becomes free for the next finger after that.
    EXPECT_EQ(out[3].type, InputEventType::PointerUp);
    EXPECT_EQ(out[3].pointerId, 0);
    EXPECT_EQ(out[4].pointerId, 0);
}

TEST(SdlInput, KeysBecomeBackKeyOrFullscreenToggle) {
    // The type is compared just when an event is expected, so in the other rows it is a filler.
    struct Case {
        SDL_Keycode key;
        Uint8 repeat;
        bool expectEvent;
        InputEventType type;
        SdlInput::Action action;
    } cases[] = {
        {SDLK_ESCAPE, 0, true, InputEventType::Back, SdlInput::Action::None},
        {SDLK_AC_BACK, 0, true, InputEventType::Back, SdlInput::Action::None},
        {SDLK_a, 0, true, InputEventType::Key, SdlInput::Action::None},
        {SDLK_a, 1, false, InputEventType::Key, SdlInput::Action::None},
        {SDLK_F11, 0, false, InputEventType::Key, SdlInput::Action::ToggleFullscreen},
    };
    for (const Case& c : cases) {
        // A new translator for each case keeps one key from affecting the next.
        SdlInput input;
        std::vector<InputEvent> out;
        EXPECT_EQ(input.Translate(Key(c.key, c.repeat), kDrawable, 1, out), c.action);
        // An ASSERT, because the check below reads out[0].
        ASSERT_EQ(out.size(), c.expectEvent ? 1u : 0u) << c.key;
        if (c.expectEvent) {
            EXPECT_EQ(out[0].type, c.type);
        }
    }
    SdlInput input;
    std::vector<InputEvent> out;
    input.Translate(Key(SDLK_a), kDrawable, 1, out);
    // The lower-case key code is reported under its upper-case name.
    EXPECT_EQ(out[0].key, "A");
}

TEST(SdlInput, QuitAndResize) {
    SdlInput input;
    std::vector<InputEvent> out;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    input.Translate(quit, kDrawable, 1, out);
    input.Translate(resize, kDrawable, 1, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, InputEventType::Quit);
    EXPECT_EQ(out[1].type, InputEventType::Resize);
    // The window event carries no size here, so the new size must come from the drawable passed
    // in.
    EXPECT_EQ(out[1].screenPosition, (Vector2{200, 100}));
}

}  // namespace
}  // namespace Engine
